/*
 * Default behaviour for a plug-in that overrides nothing: not ready, no about lines, and actions
 * run as methods found by name.
 */
#include "zumodule.h"

#include <QDebug>
#include <QMetaObject>

bool zumodule::isReady()
{
    return false;
}

QStringList zumodule::about()
{
    return {};
}

QVariant zumodule::execute(const QString &action, const QVariant &data)
{
    QVariant result;
    const QByteArray method = action.toLatin1();
    // The method must be invokable and runs in the caller's thread, before this returns.
    if (!method.isEmpty() && QMetaObject::invokeMethod(this, method.constData(), Qt::DirectConnection,
                                                       Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, data)))
        return result;
    qWarning() << "Action inconnue :" << action;
    return {};
}
