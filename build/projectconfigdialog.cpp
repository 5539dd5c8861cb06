/*
 * Shows a project's settings in a tabbed form and turns the form back into a ProjectConfig. The
 * constructor fills the combo boxes, sets the defaults of a new project and connects the signals
 * that keep dependent widgets in step. For an existing project, setConfig then loads its values
 * and locks its name and path. On OK, accept checks the name and path and closes the dialog only
 * when both pass. getConfig reads the widgets afresh at each call, so they are the sole store of
 * the edited values.
 */
#include "projectconfigdialog.h"
#include "ui_projectconfigdialog.h"

#include "projectcontroller.h"
#include "styleddialogs.h"
#include "stylemanager.h"
#include "targetvocabulary.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QListView>
#include <QListWidgetItem>

namespace {

const char warningIcon[] = ":/icons/ic_dialog_warning.svg";

// The translated label is what the user sees, while the id goes into the item's user data.
// currentId and selectId work on that id, so the saved value does not depend on the interface
// language. Row 0 becomes the default, which gives the order of each vocabulary table a meaning.
void fillIdRows(QComboBox *combo, const QList<TargetVocabulary::IdRow> &rows)
{
    combo->clear();
    for (const TargetVocabulary::IdRow &row : rows)
        combo->addItem(ProjectConfigDialog::tr(row.label), QString::fromLatin1(row.id));
    combo->setCurrentIndex(0);
}

// An id that no row carries falls back to row 0, unlike selectText, which leaves the selection
// alone.
void selectId(QComboBox *combo, const QString &id)
{
    const int row = combo->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(row >= 0 ? row : 0);
}

// Keeps the current item when no item shows the text.
void selectText(QComboBox *combo, const QString &text)
{
    const int row = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row >= 0)
        combo->setCurrentIndex(row);
}

// Gives an empty string when the combo has no current item, because the data is then an invalid
// QVariant.
QString currentId(const QComboBox *combo)
{
    return combo->currentData(Qt::UserRole).toString();
}

} // namespace

ProjectConfigDialog::ProjectConfigDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ProjectConfigDialog)
{
    ui->setupUi(this);

    // A project stores the architecture as shown, so rows are also found by
    // the text of the other interface languages (see selectArchitecture).
    const QStringList architectures = TargetVocabulary::architectures();
    // Rows and names are paired by position, so the items of the form must stand in the same order
    // as TargetVocabulary::architectures(). The double bound lets either list be the shorter one.
    for (int row = 0; row < ui->cmbTargetArch->count() && row < architectures.size(); ++row)
        ui->cmbTargetArch->setItemData(row, architectures.at(row), Qt::UserRole);

    // Standard buttons may receive an icon from the platform style; an empty icon removes it.
    for (QAbstractButton *button : ui->buttonBox->buttons())
        button->setIcon(QIcon());

    if (parent)
        setStyleSheet(parent->styleSheet());

    // The search is recursive, so combos inside the tab pages are found too. A combo takes
    // ownership of the view it is given, hence one new view for each.
    const QList<QComboBox *> combos = findChildren<QComboBox *>();
    for (QComboBox *combo : combos) {
        auto *view = new QListView(combo);
        view->setFrameShape(QFrame::NoFrame);
        view->setWindowFlags(view->windowFlags() | Qt::FramelessWindowHint);
        combo->setView(view);
        StyleManager::applyStyleSheet(combo, QStringLiteral("dark_mainwindow.qss"));
    }

    fillIdRows(ui->cmbProjectType, TargetVocabulary::projectTypes());
    fillIdRows(ui->cmbAsmSyntax, TargetVocabulary::assemblerSyntaxes());
    fillIdRows(ui->cmbObjectFormat, TargetVocabulary::objectFormats());
    fillIdRows(ui->cmbTargetABI, TargetVocabulary::abis());

    ui->tabWidget->setCurrentIndex(0);
    // These defaults are set before the signals are connected, so no handler runs for them. That
    // is why the entry point field is disabled by hand below, to match the checked auto-detect
    // box.
    ui->chkAutoDetectEntry->setChecked(true);
    ui->chkTrampoline->setChecked(true);
    ui->chkStrictABI->setChecked(true);
    ui->useSandboxCheck->setChecked(false);
    ui->chkExportGlobals->setChecked(false);
    ui->editEntryPoint->setEnabled(false);

    connect(ui->chkAutoDetectEntry, &QCheckBox::toggled, this,
            [this](bool checked) { ui->editEntryPoint->setEnabled(!checked); });
    // Each change of architecture rebuilds the CPU list and drops the CPU chosen before.
    connect(ui->cmbTargetArch, &QComboBox::currentTextChanged, this, &ProjectConfigDialog::updateCpuModels);
    connect(ui->cmbAssembler, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        setCustomAssemblerRowVisible(text == QLatin1String(TargetVocabulary::CUSTOM));
    });
    connect(ui->cmbLinkerEngine, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        setCustomLinkerRowVisible(text == QLatin1String(TargetVocabulary::CUSTOM));
    });
    // The row index is itself the stored runner mode, so the rows of this combo must keep the
    // order of the TargetVocabulary runner values.
    connect(ui->comboRunnerMode, &QComboBox::currentIndexChanged, this,
            [this](int index) { ui->containerCustomRunner->setVisible(index == TargetVocabulary::RunnerCustom); });
    connect(ui->btnBrowsePath, &QPushButton::clicked, this, &ProjectConfigDialog::onBrowseProjectPath);
    connect(ui->btnBrowseCustomAsm, &QPushButton::clicked, this, &ProjectConfigDialog::browseCustomAssembler);
    connect(ui->btnBrowseCustomLinker, &QPushButton::clicked, this, &ProjectConfigDialog::browseCustomLinker);
    connect(ui->btnBrowseRunner, &QPushButton::clicked, this, &ProjectConfigDialog::browseRunner);
    connect(ui->btnAddLib, &QPushButton::clicked, this, &ProjectConfigDialog::addLibraries);
    connect(ui->btnRemoveLib, &QPushButton::clicked, this, &ProjectConfigDialog::removeLibrary);
    connect(ui->btnMoveUp, &QPushButton::clicked, this, [this] { moveLibrary(-1); });
    connect(ui->btnMoveDown, &QPushButton::clicked, this, [this] { moveLibrary(1); });
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ProjectConfigDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &ProjectConfigDialog::reject);
    ui->cmbCpuModel->setEditable(false);
    ui->cmbCpuModel->setInsertPolicy(QComboBox::NoInsert);
    ui->cmbCpuModel->setFocusPolicy(Qt::StrongFocus);

    setCustomAssemblerRowVisible(false);
    setCustomLinkerRowVisible(false);
    ui->containerCustomRunner->setVisible(false);

    // The architecture combo got its first text before the connection above existed, so the CPU
    // list has to be filled once explicitly.
    updateCpuModels(ui->cmbTargetArch->currentText());

    StyleManager::applyFontRecursive(this, StyleManager::UiFamily, 12);
    StyleManager::applyFont(ui->label, StyleManager::UiFamily, 12, StyleManager::Regular, QFont::StyleNormal, false);

    fileDialogs = FileChoosers::native();
    // A new project starts with its name: the cursor waits there.
    ui->editProjectName->setFocus();
}

ProjectConfigDialog::~ProjectConfigDialog()
{
    // Frees just the structure of pointers; the widgets are children of the dialog and are deleted
    // by its base destructor.
    delete ui;
}

// The browse slots read fileDialogs at the moment of the click, so a change made here counts from
// the next one.
void ProjectConfigDialog::setFileDialogs(const FileDialogs &dialogs)
{
    fileDialogs.replaceWith(dialogs);
}

void ProjectConfigDialog::updateCpuModels(const QString &architecture)
{
    // Should the vocabulary return no model, the combo stays without a selection and getConfig
    // saves an empty CPU.
    ui->cmbCpuModel->clear();
    ui->cmbCpuModel->addItems(TargetVocabulary::cpuModelsFor(architecture));
    ui->cmbCpuModel->setCurrentIndex(0);
}

// A project saved under French stores "ARMv7-M (32 bits)", one saved under
// any other language "ARMv7-M (32-bit)": either selects its row, or OK would
// rewrite the project's architecture and CPU.
void ProjectConfigDialog::selectArchitecture(const QString &text)
{
    // Tries the shown text, then the name kept in the user data, then the position in the French
    // list: a text found there at index 3 selects row 3. If all three fail, the current row stays.
    QComboBox *combo = ui->cmbTargetArch;
    int row = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        row = combo->findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0) {
        const int french = TargetVocabulary::frenchArchitectures().indexOf(text);
        if (french >= 0 && french < combo->count())
            row = french;
    }
    if (row >= 0)
        combo->setCurrentIndex(row);
}

// Loads an existing project. The name and path become read-only here, yet getConfig and accept
// still read them from the disabled fields.
void ProjectConfigDialog::setConfig(const ProjectConfig &config)
{
    ui->editProjectName->setText(config.name);
    ui->editDescription->setPlainText(config.description);
    ui->editProjectPath->setText(config.path);
    ui->editProjectName->setEnabled(false);
    ui->editProjectPath->setEnabled(false);
    ui->btnBrowsePath->setEnabled(false);

    // Must come before the CPU is selected: a change of architecture emits currentTextChanged, and
    // updateCpuModels then refills the list and returns to its first model. In the reverse order
    // the saved CPU would be lost.
    selectArchitecture(config.arch);

    selectId(ui->cmbObjectFormat, config.format);
    selectId(ui->cmbProjectType, config.type);
    selectId(ui->cmbAsmSyntax, config.syntax);
    selectId(ui->cmbTargetABI, config.abi);

    selectText(ui->cmbCpuModel, config.cpu);

    // Choosing the custom entry emits currentTextChanged, which reveals the path row; the linker
    // combo below works the same way.
    selectText(ui->cmbAssembler, config.assembler);
    ui->editCustomAsmPath->setText(config.customPath);
    ui->editEntryPoint->setText(config.entryPoint);

    // Unchecking the box emits toggled, which enables the entry point field. The text set above is
    // kept in either state.
    ui->chkAutoDetectEntry->setChecked(config.autoDetect);
    ui->chkTrampoline->setChecked(config.trampoline);
    ui->chkStrictABI->setChecked(config.strictABI);

    ui->editAsmFlags->setText(config.asmFlags);
    ui->editLinkFlags->setText(config.linkFlags);
    ui->chkExportGlobals->setChecked(config.exportGlobal);

    selectText(ui->cmbLinkerEngine, config.linkerEngine);
    ui->editCustomLinkerPath->setText(config.linkerPath);

    // A mode this version does not know shows the delivered runner rather
    // than an empty choice.
    const bool knownMode = config.runnerMode >= 0 && config.runnerMode < ui->comboRunnerMode->count();
    // With three rows, modes 0 to 2 are kept, while -1 or 3 becomes RunnerAuto.
    const int runnerMode = knownMode ? config.runnerMode : TargetVocabulary::RunnerAuto;
    ui->comboRunnerMode->setCurrentIndex(runnerMode);
    ui->editRunnerPath->setText(config.customRunnerPath);
    ui->editRunnerArgs->setText(config.customRunnerArgs);
    ui->useSandboxCheck->setChecked(config.useSandbox);
    // Set directly because currentIndexChanged is not emitted when the index was already the right
    // one.
    ui->containerCustomRunner->setVisible(runnerMode == TargetVocabulary::RunnerCustom);

    // Emptied first, so that a second call does not append to the earlier list.
    ui->listLibraries->clear();
    ui->listLibraries->addItems(config.libraries);

    StyleManager::applyWindowChrome(this, tr("Propriétés : %1").arg(config.name), QIcon(), false);
}

// Starts from a default ProjectConfig, not from the one passed to setConfig: a field that is not
// written here holds its default value. Paths of hidden custom rows are read as well, so they
// survive a switch to another tool.
ProjectConfig ProjectConfigDialog::getConfig() const
{
    ProjectConfig config;
    config.name = ui->editProjectName->text().trimmed();
    config.description = ui->editDescription->toPlainText();
    config.path = ui->editProjectPath->text().trimmed();
    // Saved as displayed, in the current interface language, which is why selectArchitecture has
    // to recognise several spellings.
    config.arch = ui->cmbTargetArch->currentText();
    config.format = currentId(ui->cmbObjectFormat);
    config.type = currentId(ui->cmbProjectType);
    config.syntax = currentId(ui->cmbAsmSyntax);
    config.abi = currentId(ui->cmbTargetABI);
    config.cpu = ui->cmbCpuModel->currentText();
    config.assembler = ui->cmbAssembler->currentText();
    config.customPath = ui->editCustomAsmPath->text().trimmed();
    config.entryPoint = ui->editEntryPoint->text().trimmed();
    config.autoDetect = ui->chkAutoDetectEntry->isChecked();
    config.exportGlobal = ui->chkExportGlobals->isChecked();
    config.trampoline = ui->chkTrampoline->isChecked();
    config.strictABI = ui->chkStrictABI->isChecked();
    config.asmFlags = ui->editAsmFlags->text().trimmed();
    config.linkerEngine = ui->cmbLinkerEngine->currentText();
    config.linkerPath = ui->editCustomLinkerPath->text().trimmed();
    config.linkFlags = ui->editLinkFlags->text().trimmed();
    config.useSandbox = ui->useSandboxCheck->isChecked();
    config.runnerMode = ui->comboRunnerMode->currentIndex();
    config.customRunnerPath = ui->editRunnerPath->text().trimmed();
    config.customRunnerArgs = ui->editRunnerArgs->text().trimmed();
    // Row order is the saved library order, the one the user arranges with moveLibrary.
    for (int row = 0; row < ui->listLibraries->count(); ++row)
        config.libraries << ui->listLibraries->item(row)->text().trimmed();
    return config;
}

// Returning without calling QDialog::accept keeps the dialog open with its input intact. The
// checks use trimmed text, as getConfig does, so "demo " is tested and saved as "demo".
void ProjectConfigDialog::accept()
{
    const QString name = ui->editProjectName->text().trimmed();
    const QString path = ui->editProjectPath->text().trimmed();
    if (name.isEmpty() || path.isEmpty()) {
        showStyledMessage(this, tr("Nouveau projet"), tr("Veuillez saisir un nom et un chemin pour le projet."),
                          QIcon(QString::fromLatin1(warningIcon)));
        return;
    }
    if (!ProjectController::isValidName(name)) {
        // The message is shown as rich text and lists '<' and '>' itself.
        showStyledMessage(
            this, tr("Nouveau projet"),
            tr("Caractères interdits : \\ / : * ? \" < > | ou terminer par '.' ou espace.").toHtmlEscaped(),
            QIcon(QString::fromLatin1(warningIcon)));
        return;
    }
    QDialog::accept();
}

void ProjectConfigDialog::onBrowseProjectPath()
{
    const QString folder =
        fileDialogs.existingDirectory(this, tr("Choisir l'emplacement du projet"), ui->editProjectPath->text());
    // An empty result counts as no choice and leaves the field as it was; the other browse slots
    // follow the same rule.
    if (!folder.isEmpty())
        ui->editProjectPath->setText(folder);
}

void ProjectConfigDialog::browseCustomAssembler()
{
    const QString file = fileDialogs.openFileName(this, tr("Sélectionner l'assembleur custom"), QDir::homePath(),
                                                  tr("Tous les fichiers (*)"));
    if (!file.isEmpty())
        ui->editCustomAsmPath->setText(QDir::toNativeSeparators(file));
}

void ProjectConfigDialog::browseCustomLinker()
{
    const QString current = ui->editCustomLinkerPath->text();
    // Starts in the folder of the present linker: "/opt/tools/ld" opens "/opt/tools". A bare name
    // such as "ld" resolves against the working directory.
    const QString start = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    const QString file =
        fileDialogs.openFileName(this, tr("Sélectionner le linker custom"), start, tr("Tous les fichiers (*)"));
    if (!file.isEmpty())
        ui->editCustomLinkerPath->setText(QDir::toNativeSeparators(file));
}

void ProjectConfigDialog::browseRunner()
{
    const QString file = fileDialogs.openFileName(this, tr("Sélectionner le simulateur (QEMU ou autre)"),
                                                  QDir::homePath(), tr("Tous les fichiers (*)"));
    if (!file.isEmpty())
        ui->editRunnerPath->setText(QDir::toNativeSeparators(file));
}

void ProjectConfigDialog::addLibraries()
{
    const QStringList files =
        fileDialogs.openFileNames(this, tr("Ajouter des bibliothèques"), QDir::homePath(),
                                  tr("Bibliothèques (*.a *.so *.dylib *.lib);;Tous les fichiers (*)"));
    // Files go to the end of the list in the order received, with no check for entries already
    // there; an empty result adds nothing.
    ui->listLibraries->addItems(files);
}

void ProjectConfigDialog::removeLibrary()
{
    const int row = ui->listLibraries->currentRow();
    // takeItem detaches the item and hands over its ownership, so it must be deleted here. The row
    // is -1 when nothing is selected.
    if (row >= 0)
        delete ui->listLibraries->takeItem(row);
}

void ProjectConfigDialog::moveLibrary(int step)
{
    QListWidget *list = ui->listLibraries;
    const int row = list->currentRow();
    const int target = row + step;
    // Checked before anything is taken out, since a detached item belongs to no list. With three
    // rows, moving row 2 down gives target 3 and moving row 0 up gives -1; both are ignored.
    if (row < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem *item = list->takeItem(row);
    // The target needs no correction after the removal: taking row 1 of three shifts row 2 up to
    // 1, and inserting at 2 puts the item last.
    list->insertItem(target, item);
    // Selects the moved item again, so repeated clicks keep moving the same library.
    list->setCurrentRow(target);
}

// Changes visibility alone; the typed path stays in the field and reappears when the custom entry
// is chosen again.
void ProjectConfigDialog::setCustomAssemblerRowVisible(bool visible)
{
    ui->customAsmRow->setVisible(visible);
    ui->lblCustomPath->setVisible(visible);
    ui->editCustomAsmPath->setVisible(visible);
    ui->btnBrowseCustomAsm->setVisible(visible);
}

void ProjectConfigDialog::setCustomLinkerRowVisible(bool visible)
{
    ui->customLinkerRow->setVisible(visible);
    ui->lblCustomLinkerPath->setVisible(visible);
    ui->editCustomLinkerPath->setVisible(visible);
    ui->btnBrowseCustomLinker->setVisible(visible);
}
