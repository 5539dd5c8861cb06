// Saves the whole X screen, every program's windows included, to the PNG
// file named on the command line: grabbing window 0 on xcb reads the root
// window, which a capture from inside the program under test cannot do.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: screengrab <file.png>" << Qt::endl;
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        QTextStream(stderr) << "screengrab: cannot capture the screen into " << argv[1] << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << shot.width() << 'x' << shot.height() << Qt::endl;
    return 0;
}
