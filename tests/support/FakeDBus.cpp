/*
 * Implements the fake bus's answers. Reply and Fail register handlers through On. Call records
 * each call, then looks up a handler under "Interface.Method".
 */
#include "support/FakeDBus.h"

#include <QStringList>

void FakeDBus::Reply(const QString& interfaceMethod, const QVariantList& values)
{
    // The values are captured by copy, so later changes to the caller's list do not alter the
    // answer.
    On(interfaceMethod, [values](const cDBusCall&) {
        cDBusReply reply;
        reply.Ok = true;
        reply.Values = values;
        return reply;
    });
}

void FakeDBus::Fail(const QString& interfaceMethod, const QString& error)
{
    On(interfaceMethod, [error](const cDBusCall&) {
        cDBusReply reply;
        reply.ErrorName = error;
        return reply;
    });
}

cDBusReply FakeDBus::Call(const cDBusCall& call)
{
    // The call is recorded before the lookup, so calls without a handler still show up in Calls
    // and Methods.
    Calls.push_back(call);
    const auto it = Handlers.constFind(call.Interface + QLatin1Char('.') + call.Method);
    if (it != Handlers.constEnd()) {
        return (*it)(call);
    }
    cDBusReply reply;
    reply.ErrorName = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
    return reply;
}

QStringList FakeDBus::Methods() const
{
    QStringList methods;
    for (const auto& call : Calls) {
        methods << call.Interface + QLatin1Char('.') + call.Method;
    }
    return methods;
}
