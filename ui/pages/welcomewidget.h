#pragma once

#include <QStringList>
#include <QVariant>
#include <QWidget>

class QTreeWidgetItem;
class updateInfo;
class zuhost;

namespace Ui {
class WelcomeWidget;
}

// The first page of the main window: the title block, the open and create
// actions, the recent projects and the link to the product's web site. It
// opens nothing itself; the main window answers its signals.
class WelcomeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeWidget(QWidget *parent = nullptr, zuhost *host = nullptr);
    ~WelcomeWidget() override;

    // Keeps the pointers (a null notice keeps the one before) and sends the
    // start-up update checks; a null host does nothing.
    void setHost(zuhost *host, updateInfo *notice);
    // Paths that no longer exist are skipped and take no number.
    void updateRecentProjects(const QStringList &paths);
    // Sets the `theme` and `color` properties the page's style sheet selects
    // on, and the font; a size below 1 means 11 px.
    void styleButton(QWidget *widget, const QString &theme, const QString &color, int fontSize, bool bold);

    // The rich text of the product link: the name linked to the address when
    // it is https with a host, the bare name otherwise.
    static QString productLink(const QString &address);

    Q_INVOKABLE void onCoreReceived(QVariant payload, QVariant context);
    Q_INVOKABLE void onPluginReceived(QVariant payload, QVariant context);

signals:
    void requestNewProject();
    void requestOpenProject();
    void requestOpenRecent(QString path);
    void requestHistoryDeletion();

private slots:
    void onClearHistoryClicked();

private:
    void openRecentItem(QTreeWidgetItem *item);
    void onEmptyListLink(const QString &link);
    // The start-up update checks (welcomeupdatechecks.cpp).
    void sendStartupChecks();

    Ui::WelcomeWidget *ui = nullptr;
    zuhost *host = nullptr;
    updateInfo *updateNotice = nullptr;
    bool pluginUpdateFound = false;
    bool notificationShown = false;
    int pendingChecks = 0;
};
