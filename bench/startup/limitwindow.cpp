// The second reference of bench_startup: what the main window cannot do
// without at its first paint. The program's fonts, the visible part of the
// window (menu bar, side tool bar, the welcome page, the status strip) and
// one style pass with the program's own sheets; no controller, no hidden
// page or dock.
#include "applicationstartup.h"
#include "welcomewidget.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>

namespace {

QString sheet(const QString &name)
{
    QFile file(QStringLiteral(":/styles/") + name);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplicationStartup::applyFonts(ApplicationStartup::registerFonts());
    QApplication::setStyle(QStringLiteral("Fusion"));

    QMainWindow window;
    window.resize(973, 706);
    window.setWindowTitle(QStringLiteral("QUORLIX - AArch64 Assembly Development Environment"));
    for (const char *menu : {"File", "Build", "View", "Help"})
        window.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("-"));

    auto *side = new QToolBar(&window);
    side->setOrientation(Qt::Vertical);
    side->setIconSize(QSize(32, 32));
    side->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char *name : {"Home", "Project", "Help", "Settings"})
        side->addAction(QIcon(QStringLiteral(":/icons/ic_home_tb.svg")), QString::fromLatin1(name));
    window.addToolBar(Qt::LeftToolBarArea, side);

    const QString memory = sheet(QStringLiteral("dark_memory.qss"));
    auto *pages = new QStackedWidget;
    auto *welcome = new WelcomeWidget;
    welcome->setStyleSheet(memory);
    pages->addWidget(welcome);
    window.setCentralWidget(pages);

    auto *status = new QDockWidget(&window);
    status->setTitleBarWidget(new QWidget);
    status->setFixedHeight(32);
    status->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->addWidget(new QLabel(QStringLiteral("Prêt")));
    row->addStretch();
    row->addWidget(new QLabel);
    status->setWidget(strip);
    status->setStyleSheet(memory);
    window.addDockWidget(Qt::BottomDockWidgetArea, status);

    // The one style pass: the window's sheet, shared with the application.
    const QString main = sheet(QStringLiteral("dark_mainwindow.qss"));
    window.setStyleSheet(main);
    app.setStyleSheet(main);
    window.show();
    return app.exec();
}
