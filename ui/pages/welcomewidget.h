#pragma once

#include <QStringList>
#include <QVariant>
#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class updateInfo;
class zuhost;

// The first page of the main window. For now it offers the open and create
// buttons and the recent list; its look and the start-up update checks are
// added in place.
class WelcomeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeWidget(QWidget *parent = nullptr, zuhost *host = nullptr);

    // Keeps the pointers (a null notice keeps the one before) and sends the
    // start-up update checks; a null host does nothing.
    void setHost(zuhost *host, updateInfo *notice);
    void updateRecentProjects(const QStringList &paths);

    Q_INVOKABLE void onCoreReceived(QVariant payload, QVariant context);
    Q_INVOKABLE void onPluginReceived(QVariant payload, QVariant context);

signals:
    void requestNewProject();
    void requestOpenProject();
    void requestOpenRecent(QString path);
    void requestHistoryDeletion();

private:
    void openRecentItem(QTreeWidgetItem *item);
    // The start-up update checks (welcomeupdatechecks.cpp).
    void sendStartupChecks();

    zuhost *host = nullptr;
    updateInfo *updateNotice = nullptr;
    bool pluginUpdateFound = false;
    bool notificationShown = false;
    int pendingChecks = 0;

    QPushButton *btnOpenProject = nullptr;
    QPushButton *btnNewProject = nullptr;
    QTreeWidget *treeRecentProjects = nullptr;
};
