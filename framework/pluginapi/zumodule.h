#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
class zubridge;

#define ZUMODULE_IID "com.quorlix.zumodule/3.5"

// Interface version a plug-in announces on "core.system.version":
// major in bits 16-23, minor in bits 8-15, patch in bits 0-7.
constexpr quint32 ZUMODULE_INTERFACE_VERSION = 0x030500;

// The plug-in as the application sees it. Every plug-in's root object
// derives from it; the virtual order below is part of the binary contract
// with already built plug-ins and must not change.
class zumodule : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString id() = 0;
    virtual QString name() = 0;
    virtual QIcon icon() = 0;
    virtual bool isReady();
    virtual bool wakeup(zubridge *bridge) = 0;
    virtual void sleep() = 0;
    virtual QWidget *widget() = 0;
    virtual QStringList about();
    // Invokes the module's own method named action, taking one QVariant and
    // returning a QVariant; an unknown action gives an invalid value.
    virtual QVariant execute(const QString &action, const QVariant &data);
};

Q_DECLARE_INTERFACE(zumodule, ZUMODULE_IID)
