#pragma once

#include <QString>
#include <QVariantList>

// The program's calls to system services on D-Bus (logind, the session manager, UDisks2) go through
// this interface, so that tests can answer them without a bus. Arguments and results are the QtDBus
// types (QDBusObjectPath, QDBusUnixFileDescriptor, plain QVariants of the D-Bus basic types).

enum class cBus
{
    System,
    Session
};

struct cDBusCall
{
    cBus Bus = cBus::System;
    QString Service;
    QString Path;
    QString Interface;
    QString Method;
    QVariantList Args;
};

struct cDBusReply
{
    bool Ok = false;
    QString ErrorName;    // the D-Bus error name when not Ok
    QString ErrorMessage; // its message
    QVariantList Values;  // the reply's arguments when Ok
};

class cDBusCaller
{
public:
    virtual ~cDBusCaller() = default;
    // Calls a method and waits for its reply (or the bus's timeout).
    virtual cDBusReply Call(const cDBusCall& call) = 0;
    // Whether a service name currently has an owner on the bus.
    virtual bool HasService(cBus bus, const QString& service) = 0;
};

// The caller in use. Never null: the real buses unless a test installed another.
cDBusCaller& DBus();
// Installs a caller (not owned); nullptr restores the real one.
void SetDBus(cDBusCaller* caller);
