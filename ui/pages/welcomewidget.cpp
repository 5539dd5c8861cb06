/*
 * Lays out the welcome page and turns clicks into signals. The constructor sets up styles and
 * connections; updateRecentProjects then switches the page between a list of rows and a text with
 * two links. Each row carries its path as item data, which openRecentItem reads back when the row
 * is activated. The host can be given at construction, but the update checks start from setHost.
 */
#include "welcomewidget.h"
#include "ui_welcomewidget.h"

#include "productwebsite.h"
#include "styleddialogs.h"
#include "stylemanager.h"
#include "uiconstants.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Dynamic properties the page's style sheet selects on.
constexpr char themeProperty[] = "theme";
constexpr char colorProperty[] = "color";

// Links of the empty-list text.
const QString openLink = QStringLiteral("open");
const QString createLink = QStringLiteral("create");

const QString productName = QStringLiteral("QUORLIX");

} // namespace

// Order matters for the fonts: the recursive 12 px font comes first, then styleButton gives single
// widgets their own size, such as 48 for the title. The other way round, the general font would
// overwrite them.
WelcomeWidget::WelcomeWidget(QWidget *parent, zuhost *host) : QWidget(parent), ui(new Ui::WelcomeWidget), host(host)
{
    ui->setupUi(this);
    ui->lnkWelcomeActions->setText(productLink(QString::fromUtf8(productWebsiteUrl)));

    setStyleSheet(parentWidget() ? parentWidget()->styleSheet() : QString());
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    StyleManager::applyFontRecursive(this, StyleManager::UiFamily, 12);
    // Marks the children that exist now; row labels created later by updateRecentProjects do not
    // get the property.
    for (QWidget *child : findChildren<QWidget *>())
        child->setProperty(UiConstants::persistentProperty, true);

    QTreeWidget *tree = ui->treeRecentProjects;
    tree->setColumnCount(2);
    tree->setHeaderHidden(true);
    tree->setIndentation(0);
    tree->setIconSize(QSize(22, 22));
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setWordWrap(true);
    // The number column is as wide as its content and the project column takes the rest.
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    const QString vert = QStringLiteral("vert");
    const QString transparent = QStringLiteral("transparent");
    const QString gris = QStringLiteral("gris");
    styleButton(ui->btnOpenProject, vert, vert, 11, false);
    styleButton(ui->btnNewProject, vert, vert, 11, false);
    styleButton(ui->btnClearProject, QStringLiteral("bleu"), QStringLiteral("bleu"), 11, false);
    styleButton(ui->lblTitle, transparent, QStringLiteral("blanc"), 48, true);
    styleButton(ui->lblSubTitle, transparent, gris, 12, false);
    styleButton(ui->lblWelcome, transparent, vert, 11, false);
    styleButton(ui->lblStart, transparent, gris, 16, true);
    styleButton(ui->lblRecent, transparent, gris, 16, true);

    connect(ui->btnNewProject, &QPushButton::clicked, this, &WelcomeWidget::requestNewProject);
    connect(ui->btnOpenProject, &QPushButton::clicked, this, &WelcomeWidget::requestOpenProject);
    // What counts as activation, a single or a double click, depends on the platform's style; the
    // Enter key works too. The lambda drops the column argument.
    connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { openRecentItem(item); });
    connect(ui->noRecentLabel, &QLabel::linkActivated, this, &WelcomeWidget::onEmptyListLink);
    connect(ui->btnClearProject, &QPushButton::clicked, this, &WelcomeWidget::onClearHistoryClicked);

    // Stays hidden until onCoreReceived finds a newer version with an accepted address.
    ui->btnUpdate->hide();
}

WelcomeWidget::~WelcomeWidget()
{
    delete ui;
}

// Each call with a host starts another round of checks, and the notice is stored first so that it
// is in place when the replies arrive.
void WelcomeWidget::setHost(zuhost *newHost, updateInfo *notice)
{
    if (!newHost)
        return;
    host = newHost;
    if (notice)
        updateNotice = notice;
    sendStartupChecks();
}

// Parsing is strict, so a malformed address is rejected instead of repaired. An address carrying a
// user name or password also falls back to the bare name.
QString WelcomeWidget::productLink(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QStringLiteral("<span style='color:#6b6b6b;'>%1</span>").arg(productName);
    // The address sits inside a quoted attribute, so it is encoded and then HTML-escaped. Both
    // values are filled in by one arg call: with chained calls, a "%2F" in the address would be
    // taken for the placeholder %2.
    return QStringLiteral("<a href=\"%1\" style='color:#6b6b6b; text-decoration:none;'>%2</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), productName);
}

// Works on any widget, labels included; a null widget is ignored.
void WelcomeWidget::styleButton(QWidget *widget, const QString &theme, const QString &color, int fontSize, bool bold)
{
    if (!widget)
        return;
    widget->setProperty(themeProperty, theme);
    widget->setProperty(colorProperty, color);
    StyleManager::applyFont(widget, StyleManager::UiFamily, fontSize < 1 ? 11 : fontSize,
                            bold ? StyleManager::Bold : StyleManager::Regular, QFont::StyleNormal, false);
    // Property selectors are evaluated when a widget is polished, so new property values have no
    // visible effect until it is unpolished and polished again.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->updateGeometry();
    widget->update();
}

// Rebuilds the list from scratch on each call. An empty list hides the tree and the clear button
// and shows the text with links instead; any other list does the reverse.
void WelcomeWidget::updateRecentProjects(const QStringList &paths)
{
    QTreeWidget *tree = ui->treeRecentProjects;
    if (paths.isEmpty()) {
        ui->btnClearProject->hide();
        ui->noRecentLabel->show();
        ui->noRecentLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // The two href values must stay equal to openLink and createLink, in translations as well,
        // because onEmptyListLink compares them literally.
        ui->noRecentLabel->setText(
            tr("You have no recent projects. <a href='open' style='color:#6A9955; text-decoration:none;'>Open</a> a "
               "project or <a href='create' style='color:#6A9955; text-decoration:none;'>create</a> one to start."));
        tree->hide();
        tree->clear();
        return;
    }

    ui->noRecentLabel->hide();
    ui->btnClearProject->show();
    tree->show();
    tree->setColumnCount(2);
    tree->clear();
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    const QIcon folderIcon(QStringLiteral(":/icons/ic_folder_zudex.svg"));
    int number = 1;
    for (const QString &path : paths) {
        // With three paths of which the second is missing, the rows read "1." and "2.", since the
        // number advances only after a row is added.
        if (!QFileInfo::exists(path))
            continue;
        auto *item = new QTreeWidgetItem(tree);
        item->setText(0, QStringLiteral("%1.").arg(number));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setForeground(0, QBrush(QColor(150, 150, 150)));
        item->setIcon(1, folderIcon);
        // openRecentItem reads this same column and role; change them together.
        item->setData(1, Qt::UserRole, path);
        // The height of 60 leaves room for the two text lines of the label; the width comes from
        // the stretched column.
        item->setSizeHint(1, QSize(0, 60));

        // Names and paths are the user's: escaped, and filled in one pass so
        // a "%2" in the folder name stays text.
        auto *label = new QLabel;
        StyleManager::applyFont(label, StyleManager::UiFamily, 12, StyleManager::Regular);
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<html><body style='margin: 0; padding: 0;'><b style='color: #6A9955;'>%1</b>"
                                      "<br/><span style='color: #999999;'>%2</span></body></html>")
                           .arg(QDir(path).dirName().toHtmlEscaped(), path.toHtmlEscaped()));
        label->setContentsMargins(0, 0, 0, 0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Lets clicks pass through the label to the tree; otherwise the label would receive them
        // and the row would not activate.
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // The tree takes ownership of the label, so clearing the tree also destroys the labels.
        tree->setItemWidget(item, 1, label);
        ++number;
    }
    tree->scrollToTop();
}

// A refusal changes nothing. After a yes, the page switches to its empty state at once and the
// signal asks the receiver to delete the stored history, which this class does not hold.
void WelcomeWidget::onClearHistoryClicked()
{
    const bool accepted = showStyledQuestion(ui->treeRecentProjects, tr("Historique"),
                                             tr("Voulez-vous vraiment effacer la liste des projets récents ?"),
                                             QIcon(QStringLiteral(":/icons/ic_dialog_question.svg")));
    if (!accepted)
        return;
    ui->treeRecentProjects->clear();
    updateRecentProjects({});
    emit requestHistoryDeletion();
}

// Rows without a stored path, like a null item, are ignored.
void WelcomeWidget::openRecentItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(1, Qt::UserRole).toString();
    if (!path.isEmpty())
        emit requestOpenRecent(path);
}

// Reuses the signals of the two buttons, so a link and its button lead to the same action; other
// links do nothing.
void WelcomeWidget::onEmptyListLink(const QString &link)
{
    if (link == openLink)
        emit requestOpenProject();
    else if (link == createLink)
        emit requestNewProject();
}
