#pragma once

#include "filechoosers.h"
#include "projectconfig.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

namespace Ui {
class ProjectConfigDialog;
}

// The modal dialog that sets up a new project or edits the open one's
// settings. It works on a copy of the record and writes nothing to disk.
class ProjectConfigDialog : public QDialog
{
    Q_OBJECT

public:
    // The pickers: the folder, one file and several files.
    using FileDialogs = FileChoosers;

    explicit ProjectConfigDialog(QWidget *parent = nullptr);
    ~ProjectConfigDialog() override;

    // Unset members keep the dialogs in place.
    void setFileDialogs(const FileDialogs &dialogs);

    void setConfig(const ProjectConfig &config);
    ProjectConfig getConfig() const;

    void updateCpuModels(const QString &architecture);

    void accept() override;

private slots:
    void onBrowseProjectPath();

private:
    void browseCustomAssembler();
    void browseCustomLinker();
    void browseRunner();
    void addLibraries();
    void removeLibrary();
    void moveLibrary(int step);
    void setCustomAssemblerRowVisible(bool visible);
    void setCustomLinkerRowVisible(bool visible);
    void selectArchitecture(const QString &text);

    Ui::ProjectConfigDialog *ui;
    FileDialogs fileDialogs;
};
