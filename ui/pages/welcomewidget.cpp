#include "welcomewidget.h"

#include "uiconstants.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

WelcomeWidget::WelcomeWidget(QWidget *parent, zuhost *host) : QWidget(parent), host(host)
{
    setObjectName(QStringLiteral("WelcomeWidget"));
    auto *layout = new QVBoxLayout(this);
    btnOpenProject = new QPushButton(tr(" Open Project..."), this);
    btnOpenProject->setObjectName(QStringLiteral("btnOpenProject"));
    btnNewProject = new QPushButton(tr(" Create Project..."), this);
    btnNewProject->setObjectName(QStringLiteral("btnNewProject"));
    treeRecentProjects = new QTreeWidget(this);
    treeRecentProjects->setObjectName(QStringLiteral("treeRecentProjects"));
    treeRecentProjects->setColumnCount(2);
    treeRecentProjects->setHeaderHidden(true);
    treeRecentProjects->setRootIsDecorated(false);
    treeRecentProjects->setItemsExpandable(false);
    layout->addWidget(btnOpenProject);
    layout->addWidget(btnNewProject);
    layout->addWidget(treeRecentProjects, 1);
    auto *btnUpdate = new QPushButton(this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setCursor(Qt::PointingHandCursor);
    layout->addWidget(btnUpdate);

    for (QWidget *child : findChildren<QWidget *>())
        child->setProperty(UiConstants::persistentProperty, true);

    connect(btnOpenProject, &QPushButton::clicked, this, &WelcomeWidget::requestOpenProject);
    connect(btnNewProject, &QPushButton::clicked, this, &WelcomeWidget::requestNewProject);
    connect(treeRecentProjects, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { openRecentItem(item); });
    btnUpdate->hide();
}

void WelcomeWidget::setHost(zuhost *newHost, updateInfo *notice)
{
    if (!newHost)
        return;
    host = newHost;
    if (notice)
        updateNotice = notice;
    sendStartupChecks();
}

void WelcomeWidget::updateRecentProjects(const QStringList &paths)
{
    treeRecentProjects->clear();
    int number = 1;
    for (const QString &path : paths) {
        auto *item = new QTreeWidgetItem(treeRecentProjects);
        item->setText(0, QString::number(number++));
        item->setText(1, QDir::toNativeSeparators(path));
        item->setData(0, Qt::UserRole, path);
    }
}

void WelcomeWidget::openRecentItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(0, Qt::UserRole).toString();
    if (!path.isEmpty())
        emit requestOpenRecent(path);
}
