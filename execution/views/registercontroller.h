#pragma once

#include "cpustate.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Fills the Registers dock's tree from a CpuState: general registers with
// the ABI verdict in colour, vector registers with four readings, stack
// words, decoded flags. The tree keeps the groups' expansion across updates.
class RegisterController : public QObject
{
    Q_OBJECT

public:
    explicit RegisterController(QTreeWidget *tree, QObject *parent = nullptr);

    void resetTree();
    void updateRegisters(const CpuState &state);

    static QString formatHex(quint64 value, int bitWidth);

signals:
    void abiStatusChanged(int status);
    void stackStatusChanged(bool ok);

private:
    void setupTree();
    // A group row with its icon, not yet in the tree.
    QTreeWidgetItem *newGroup(const QString &label, const QString &icon);
    QTreeWidgetItem *addGroup(const QString &label, const QString &icon, bool expanded);
    void addSimdRow(QTreeWidgetItem *parent, const QString &name, const SimdValue &value, bool violated);
    void addFlagRow(QTreeWidgetItem *parent, const QString &name, bool set);

    QTreeWidget *tree = nullptr;
    // Each group icon read once: loading an SVG costs a run about a millisecond.
    QHash<QString, QIcon> groupIcons;
};
