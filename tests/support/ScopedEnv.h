#pragma once

#include <QByteArray>

// Sets an environment variable for the lifetime of the object and puts the old value back after.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : Name(name), Had(qEnvironmentVariableIsSet(name)), Old(qgetenv(name))
    {
        qputenv(Name, value);
    }
    ~ScopedEnv()
    {
        if (Had) {
            qputenv(Name, Old);
        } else {
            qunsetenv(Name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* Name;
    bool Had;
    QByteArray Old;
};
