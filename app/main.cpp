#include <QApplication>

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName("quorlix");
    QCoreApplication::setApplicationName("Core");
    QApplication app(argc, argv);
    return 0;
}
