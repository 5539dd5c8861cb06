#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariantMap>

#include <functional>

// Checks the runner program deployed in the data folder and restores it from
// the application bundle when it is missing, damaged or left behind by an
// upgrade. Works on explicit folders so it runs against any installation.
class RunnerCheck
{
    Q_DECLARE_TR_FUNCTIONS(RunnerCheck)

public:
    struct Result
    {
        // The names passed the rules; when false nothing was looked at.
        bool accepted = false;
        bool sound = false;
        bool repaired = false;
        // The deployed runner.
        QString path;
        // Why it is not sound; empty when it is.
        QString fault;
        // Stopped on request before an answer: nothing is known, nothing was repaired.
        bool cancelled = false;
    };

    // appPath: the application data folder (as jobs receive it);
    // bundlePlugins: the bundle's plug-in folder, whose runner is the reference;
    // cancelled: asked between reads and hash slices, true stops the check.
    RunnerCheck(const QString &appPath, const QString &bundlePlugins, std::function<bool()> cancelled = {});

    // Only the core family's runner files are ever touched.
    static bool acceptsNames(const QString &target, const QString &file);

    Result check(const QString &target, const QString &file) const;

    // The Application console line for a runner that is still not sound.
    static QString consoleLine(const Result &result);
    // {"success", "type": "runner", "repaired"}; without "repaired" for refused names.
    static QVariantMap reply(const Result &result);

    // Why bytes are not a complete executable for the machine the application
    // was built for; empty when they are.
    static QString executableFault(const QByteArray &bytes);

private:
    QString fault(const QString &path, const QString &reference) const;
    bool isCancelled() const { return cancelled && cancelled(); }
    // SHA-256 in slices, so that a cancel is seen within one slice; empty when cancelled.

    QString appPath;
    QString bundlePlugins;
    std::function<bool()> cancelled;
};
