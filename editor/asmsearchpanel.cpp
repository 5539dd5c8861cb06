#include "asmsearchpanel.h"

#include "stylemanager.h"
#include "ui_asmsearchpanel.h"

namespace {

const char *const panelStyle =
    "#SearchPanel { background-color: #2D2D2D; border: 1px solid #3F3F3F; border-radius: 4px; }"
    "#btnUp, #btnDown, #btnClose, #btnReplace { border: none; padding: 0px; margin: 0px; "
    "color: #FFFFFF; min-height: 22px; max-height: 22px; min-width: 22px; max-width: 22px; "
    "background: transparent; }"
    "#btnUp:hover, #btnDown:hover, #btnReplace:hover, #btnClose:hover { color: #FFFFFF; "
    "background-color: #3d3d3d; border-radius: 2px; }"
    "#btnClose:hover { background-color: #C42B1C; }"
    "QLineEdit { background-color: #1E1E1E; border: 1px solid #3F3F3F; border-radius: 2px; "
    "color: #CCCCCC; }";

} // namespace

AsmSearchPanel::AsmSearchPanel(QWidget *parent) : QFrame(parent), ui(std::make_unique<Ui::AsmSearchPanel>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
    StyleManager::applyFontRecursive(this, StyleManager::MonoFamily, 12);
    setFocusPolicy(Qt::StrongFocus);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("SearchPanel"));
    setStyleSheet(QString::fromLatin1(panelStyle));
    ui->replaceWidget->hide();
    setFixedHeight(40);

    connect(ui->btnClose, &QPushButton::clicked, this, &AsmSearchPanel::closed);
    connect(ui->btnDown, &QPushButton::clicked, this, [this] { emit findNext(ui->findEdit->text(), true); });
    connect(ui->btnUp, &QPushButton::clicked, this, [this] { emit findNext(ui->findEdit->text(), false); });
    connect(ui->btnReplace, &QPushButton::clicked, this,
            [this] { emit replaceRequested(ui->findEdit->text(), ui->replaceEdit->text()); });
    connect(ui->findEdit, &QLineEdit::returnPressed, this, [this] { emit findNext(ui->findEdit->text(), true); });
    connect(ui->findEdit, &QLineEdit::textChanged, this, &AsmSearchPanel::textChanged);

    ui->findEdit->setPlaceholderText(tr("Rechercher..."));
    ui->replaceEdit->setPlaceholderText(tr("Remplacer par..."));
}

AsmSearchPanel::~AsmSearchPanel() = default;

void AsmSearchPanel::setReplaceMode(bool replaceMode)
{
    ui->replaceWidget->setVisible(replaceMode);
    setFixedSize(400, replaceMode ? 65 : 40);
    if (layout()) {
        layout()->activate();
        layout()->invalidate();
    }
    ui->findEdit->setFocus();
    ui->findEdit->selectAll();
}
