/*
 * Carries out D-Bus calls on the real session or system bus through QtDBus, and hands out either
 * that caller or one a test installed. Each call blocks until a reply or error arrives, and every
 * failure is reported in the reply rather than thrown.
 */
#include "platform/DBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

QDBusConnection Connection(cBus bus)
{
    return bus == cBus::System ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

class cRealDBus : public cDBusCaller
{
public:
    cDBusReply Call(const cDBusCall& call) override
    {
        cDBusReply reply;
        QDBusConnection connection = Connection(call.Bus);
        // A bus that cannot be reached is reported as the standard NoServer error with the
        // connection's own message, so callers handle it like any other failed call.
        if (!connection.isConnected()) {
            reply.ErrorName = QStringLiteral("org.freedesktop.DBus.Error.NoServer");
            reply.ErrorMessage = connection.lastError().message();
            return reply;
        }
        QDBusMessage message =
            QDBusMessage::createMethodCall(call.Service, call.Path, call.Interface, call.Method);
        message.setArguments(call.Args);
        const QDBusMessage answer = connection.call(message, QDBus::Block);
        if (answer.type() == QDBusMessage::ReplyMessage) {
            reply.Ok = true;
            reply.Values = answer.arguments();
        } else {
            reply.ErrorName = answer.errorName();
            reply.ErrorMessage = answer.errorMessage();
        }
        return reply;
    }

    bool HasService(cBus bus, const QString& service) override
    {
        const QDBusConnection connection = Connection(bus);
        if (!connection.isConnected() || !connection.interface()) {
            return false;
        }
        // When the registration query itself fails, the reply's value is false.
        return connection.interface()->isServiceRegistered(service).value();
    }
};

cDBusCaller* Installed = nullptr;

} // namespace

cDBusCaller& DBus()
{
    static cRealDBus real;
    return Installed ? *Installed : real;
}

void SetDBus(cDBusCaller* caller)
{
    Installed = caller;
}
