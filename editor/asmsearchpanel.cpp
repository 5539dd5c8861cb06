/*
 * Wires the form's buttons and fields to the panel's signals and switches it between a find and a
 * find-and-replace size. Texts are read from the fields at the moment of the click, so each signal
 * carries what is currently typed.
 */
#include "asmsearchpanel.h"

#include "stylemanager.h"
#include "ui_asmsearchpanel.h"

AsmSearchPanel::AsmSearchPanel(QWidget *parent) : QFrame(parent), ui(std::make_unique<Ui::AsmSearchPanel>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
    StyleManager::applyFontRecursive(this, StyleManager::MonoFamily, 12);
    setFocusPolicy(Qt::StrongFocus);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("SearchPanel"));
    StyleManager::applyStyleSheet(this, QStringLiteral("dark_searchpanel.qss"));
    // Matches the state that setReplaceMode(false) sets: no replace row and a height of 40.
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

// Defined here because unique_ptr needs the complete Ui type to delete it.
AsmSearchPanel::~AsmSearchPanel() = default;

void AsmSearchPanel::setReplaceMode(bool replaceMode)
{
    ui->replaceWidget->setVisible(replaceMode);
    setFixedSize(400, replaceMode ? 65 : 40);
    if (layout()) {
        layout()->activate();
        layout()->invalidate();
    }
    // Selecting the old text lets the user type a new search straight over it.
    ui->findEdit->setFocus();
    ui->findEdit->selectAll();
}
