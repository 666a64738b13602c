#pragma once

#include "platform/DBus.h"

#include <QMap>
#include <QSet>

#include <functional>
#include <vector>

// A D-Bus without a bus: records every call and answers from handlers keyed by "Interface.Method".
// A call without a handler fails with org.freedesktop.DBus.Error.UnknownMethod. Installs itself as
// DBus() while it lives.
class FakeDBus : public cDBusCaller
{
public:
    using Handler = std::function<cDBusReply(const cDBusCall&)>;

    FakeDBus() { SetDBus(this); }
    ~FakeDBus() override { SetDBus(nullptr); }
    FakeDBus(const FakeDBus&) = delete;
    FakeDBus& operator=(const FakeDBus&) = delete;

    // Answers "Interface.Method" with the handler.
    void On(const QString& interfaceMethod, Handler handler)
    {
        Handlers[interfaceMethod] = std::move(handler);
    }
    // Answers "Interface.Method" with success and these values.
    void Reply(const QString& interfaceMethod, const QVariantList& values = {});
    // Answers "Interface.Method" with a D-Bus error.
    void Fail(const QString& interfaceMethod,
              const QString& error = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    // Makes a service name present on a bus.
    void AddService(cBus bus, const QString& service) { Services.insert(Key(bus, service)); }

    cDBusReply Call(const cDBusCall& call) override;
    bool HasService(cBus bus, const QString& service) override
    {
        return Services.contains(Key(bus, service));
    }

    // "Interface.Method" of every call, in order.
    QStringList Methods() const;

    std::vector<cDBusCall> Calls;

private:
    static QString Key(cBus bus, const QString& service)
    {
        return (bus == cBus::System ? QStringLiteral("system:") : QStringLiteral("session:")) + service;
    }

    QMap<QString, Handler> Handlers;
    QSet<QString> Services;
};
