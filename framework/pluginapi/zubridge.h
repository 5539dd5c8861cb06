#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The message bus as a plug-in sees it. Plug-ins compile against this header
// only; the application's implementation is zubridgeimpl.
class zubridge
{
public:
    virtual ~zubridge() = default;

    // Posts data on a channel: core channels are answered by the bus, any
    // other "<moduleId>.<action>" goes to that loaded module's execute().
    virtual QVariant request(const QString &channel, const QVariant &data) = 0;

    // Developer diagnostic on the debug stream: the text, a blank, the value.
    virtual void log(const QString &text, int value) = 0;

    // Connects the bus's broadcasts to receiver's onDataPosted(QString,QVariant).
    virtual void subscribe(QObject *receiver) = 0;
};

#define ZUBRIDGE_IID "zubridge"
Q_DECLARE_INTERFACE(zubridge, ZUBRIDGE_IID)
