/*
 * Shows the built-in Markdown documents with a list of their sections beside the text. The
 * constructor only builds and styles the page; the first show event fills the combo box from the
 * resources and loads the first document. Choosing another entry converts that file to HTML and
 * rebuilds the section list, and a click on a section searches the displayed text for its title.
 * The combo box entries carry the resource paths, so the language is settled when the list is
 * filled, not when a document is opened.
 */
#include "documentationwidget.h"
#include "ui_documentationwidget.h"

#include "markdownconverter.h"
#include "settingsstores.h"
#include "stylemanager.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QListView>
#include <QSettings>
#include <QStringConverter>
#include <QStyle>
#include <QTextStream>

namespace {

// The order here is the order in the combo box, and the first document found is the one displayed
// at the start.
const QStringList documentNames{QStringLiteral("user_guide.md"), QStringLiteral("core_innovations.md"),
                                QStringLiteral("arm_reference.md")};

// For "fr" and "user_guide.md" this gives ":/docs/fr/user_guide.md", a path inside the compiled
// resources.
QString documentPath(const QString &language, const QString &name)
{
    return QStringLiteral(":/docs/%1/%2").arg(language, name);
}

// "user_guide.md" is listed as "USER GUIDE".
QString entryText(const QString &name)
{
    return name.section(QLatin1Char('.'), 0, 0).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

} // namespace

DocumentationWidget::DocumentationWidget(QWidget *parent) : QWidget(parent), ui(new Ui::DocumentationWidget)
{
    ui->setupUi(this);
    setStyleSheet(parent ? parent->styleSheet() : QString());
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // Qt draw it.
    setAttribute(Qt::WA_StyledBackground);

    // Replaces the pop-up lists with frameless ones. It has to run before the next loop, which
    // then finds the new views among the children and marks them too.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        auto *view = new QListView(combo);
        view->setFrameShape(QFrame::NoFrame);
        view->setWindowFlags(view->windowFlags() | Qt::FramelessWindowHint);
        combo->setView(view);
    }
    // A project close resets the views but spares this page, pop-up lists included.
    for (QWidget *child : findChildren<QWidget *>())
        child->setProperty("isPersistent", true);
    StyleManager::applyFont(ui->comboSections, StyleManager::UiFamily, 12, StyleManager::Regular);
    StyleManager::applyFont(ui->comboSections->view(), StyleManager::UiFamily, 12, StyleManager::Regular);

    ui->helpTocView->setColumnCount(1);
    ui->helpTocView->setHeaderHidden(true);
    ui->helpTocView->setIndentation(10);
    ui->helpTocView->setRootIsDecorated(false);
    ui->helpTocView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With factors 0 and 1, extra width goes to the second pane, and the first keeps its size when
    // the splitter grows.
    ui->helpSplitter->setStretchFactor(0, 0);
    ui->helpSplitter->setStretchFactor(1, 1);
    applyStyle(ui->helpTocView, QStringLiteral("transparent"), QStringLiteral("bleu"), 12);

    ui->helpDocView->document()->setDocumentMargin(30);
    ui->lblTitle->setText(tr("Documentation"));
    ui->lblSubtitle->setText(tr("v0.9"));
    applyStyle(ui->lblTitle, QStringLiteral("transparent"), QStringLiteral("blanc"), 38);
    applyStyle(ui->lblSubtitle, QStringLiteral("transparent"), QStringLiteral("vert"), 11);

    // Reading and converting the documents waits until someone needs them:
    // a window builds this page long before anyone opens it.
    connect(ui->helpTocView, &QTreeWidget::itemClicked, this, &DocumentationWidget::onSectionClicked);
}

DocumentationWidget::~DocumentationWidget()
{
    delete ui;
}

void DocumentationWidget::showEvent(QShowEvent *event)
{
    if (!documentationLoaded)
        loadDocumentation();
    QWidget::showEvent(event);
}

void DocumentationWidget::applyStyle(QWidget *widget, const QString &theme, const QString &color, int fontSize)
{
    if (!widget)
        return;
    widget->setProperty("theme", theme);
    widget->setProperty("color", color);
    // A size below 1 falls back to 12 pixels, so 0 gives "font-size: 12px".
    QString sheet = QStringLiteral("font-size: %1px; font-weight: normal;").arg(fontSize < 1 ? 12 : fontSize);
    static const QStringList plainThemes{QStringLiteral("orange"), QStringLiteral("vert"), QStringLiteral("bleu"),
                                         QStringLiteral("transparent")};
    if (plainThemes.contains(theme))
        sheet += QStringLiteral("background-color: transparent; border: none;");
    widget->setStyleSheet(sheet);
    // The properties set above can be selectors in a style sheet. Unpolishing and polishing makes
    // the style evaluate them again with the new values.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->updateGeometry();
    widget->repaint();
}

void DocumentationWidget::loadDocumentation()
{
    const QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    // Two letters are kept to match the folder names: "fr_FR" becomes "fr". Without a stored
    // setting the language is "fr".
    const QString language = store.value(SettingsStores::languageKey, QStringLiteral("fr")).toString().left(2);
    // Set before any file is looked for, so a language without documents is not searched again at
    // each show.
    documentationLoaded = true;

    // A second call must neither load while refilling nor stack a second connection.
    disconnect(ui->comboSections, &QComboBox::currentIndexChanged, this, nullptr);
    ui->comboSections->clear();
    for (const QString &name : documentNames) {
        // The fallback is decided per document: the chosen language, then English, then French.
        // The list can therefore mix languages, and a document found in none of them gets no
        // entry.
        QString path = documentPath(language, name);
        if (!QFile::exists(path))
            path = documentPath(QStringLiteral("en"), name);
        if (!QFile::exists(path))
            path = documentPath(QStringLiteral("fr"), name);
        if (QFile::exists(path))
            ui->comboSections->addItem(entryText(name), path);
    }

    // Connected after the filling, because the first addItem() on an empty combo box already
    // changes the index. An index of -1 means that no entry is current, and nothing is loaded.
    connect(ui->comboSections, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            loadMarkdown(ui->comboSections->currentData().toString());
    });
    if (ui->comboSections->count() > 0) {
        // Entry 0 is normally current already, so setting it would emit no change and load
        // nothing. The signal is blocked and the load made by hand, which gives one load in either
        // case.
        const QSignalBlocker blocker(ui->comboSections);
        ui->comboSections->setCurrentIndex(0);
        loadMarkdown(ui->comboSections->itemData(0).toString());
    }
}

void DocumentationWidget::loadMarkdown(const QString &path)
{
    QFile file(path);
    // Nothing has been cleared yet, so a file that cannot be read leaves the previous document and
    // its sections in place.
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    const QString text = stream.readAll();
    file.close();

    ui->helpTocView->clear();
    const MarkdownConverter::Document document = MarkdownConverter::convert(text);
    for (const QString &section : document.sections)
        ui->helpTocView->addTopLevelItem(new QTreeWidgetItem(QStringList{section}));
    ui->helpDocView->setHtml(document.html);
}

void DocumentationWidget::onSectionClicked()
{
    const QTreeWidgetItem *item = ui->helpTocView->currentItem();
    if (!item)
        return;
    // The search starts at the top of the document and ignores case, so it stops at the first
    // place where the section's text occurs.
    const QTextCursor found = ui->helpDocView->document()->find(item->text(0));
    if (found.isNull())
        return;
    // The cursor found has the match selected, so the title is highlighted as well as scrolled
    // into view.
    ui->helpDocView->setTextCursor(found);
    ui->helpDocView->ensureCursorVisible();
}
