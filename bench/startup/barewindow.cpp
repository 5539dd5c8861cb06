// The reference of bench_startup: one empty main window of the main
// window's form size.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(973, 706);
    window.show();
    return app.exec();
}
