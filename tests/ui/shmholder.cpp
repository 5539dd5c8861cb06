// Holds a single-instance segment until it is killed: stands in for a
// running instance in the probe tests.
#include <QCoreApplication>
#include <QSharedMemory>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSharedMemory segment(QString::fromLocal8Bit(argv[1]));
    if (!segment.create(1) && !segment.attach())
        return 1;
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}
