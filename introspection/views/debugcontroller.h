#pragma once

#include "binaryfiledetails.h"
#include "disasmline.h"
#include "filechoosers.h"
#include "pendingreplies.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

class InspectionFooter;
class QComboBox;
class QTableWidget;
class QWidget;
class zuhost;

// Behind the inspection dock: shows an analysed file as a paged disassembly
// table and a hex table, with a section and a syntax choice. The decoding
// is asked of the plug-in serving "engine.disassembler" over the bus; only
// the newest request's reply fills the table.
class debugcontroller : public QObject
{
    Q_OBJECT

public:
    // Asks for the file to export to; empty when cancelled.
    using SaveFileName = FileChoosers::SaveFileName;

    debugcontroller(QObject *parent, zuhost *host);

    void setWidgets(QTableWidget *disassembly, QTableWidget *hex, QComboBox *sections, QComboBox *syntaxes);
    void setupPager(QWidget *container);
    void resetPager();
    void loadSymbols(const BinaryFileDetails &record);
    void setSections(const QList<SectionInfo> &list);
    void loadBinary(const BinaryFileDetails &record);
    void disassembleSection(const QByteArray &bytes, quint64 address, quint32 fileArch, bool fileIs64);
    QList<DisasmLine> requestDisassembly(const QByteArray &bytes, quint64 address, quint32 fileArch, bool fileIs64,
                                         int syntax);
    void renderPage();
    void nextPage();
    void prevPage();
    void goToPage(int page);
    QByteArray sectionBytes(const SectionInfo &section) const;
    void exportDisassembly();
    void onDataPosted(const QString &channel, const QVariant &data);

    // An unset chooser keeps the system's dialog.
    void setSaveFileName(SaveFileName dialog)
    {
        if (dialog)
            fileChoosers.saveFileName = std::move(dialog);
    }

    // The view name of a symbol (demangled, without templates, ABI tags and
    // return types); empty when the name is to stay as it is.
    // With a budget (BinaryAnalyzer::demangleBudget), demangling spends from it.
    static QByteArray viewName(const QByteArray &name, quint64 *demangleBudget = nullptr);

    const QList<DisasmLine> &currentLines() const { return lines; }
    const BinaryFileDetails &viewDetails() const { return details; }
    InspectionFooter *footer() const { return pager; }
    quint32 page() const { return currentPage; }
    QStringList pendingRequests() const { return pendingIds.ids(); }

private:
    void onSectionChanged(int index);
    void onSyntaxChanged(int index);
    QString currentSectionName() const;
    void rebuildTags();
    void clearLines();
    int chooseSection(const BinaryFileDetails &record) const;

    BinaryFileDetails details;
    QVariant symbolsValue; // details.symbols as sent to the plug-ins
    QList<DisasmLine> lines;
    quint32 currentPage = 0;
    quint32 linesPerPage = 100;
    InspectionFooter *pager = nullptr;
    QTableWidget *disasmTable = nullptr;
    QTableWidget *hexTable = nullptr;
    QComboBox *sectionCombo = nullptr;
    QComboBox *syntaxCombo = nullptr;
    QByteArray rawData;
    std::shared_ptr<const void> rawDataBacking; // owns what rawData views
    QByteArray currentBytes;
    quint64 currentAddress = 0;
    quint32 arch = 0;
    bool is64 = false;
    QList<SectionInfo> sections;
    quint64 entryPoint = 0;
    zuhost *host = nullptr;
    // Only the newest request's reply may fill the table; older ones are dropped.
    PendingReplies pendingIds;
    // Address -> first name, for the current section.
    QHash<quint64, QString> tags;
    FileChoosers fileChoosers = FileChoosers::native();
};
