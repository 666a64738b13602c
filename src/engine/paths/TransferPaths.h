#pragma once

#include "platform/ErrorCodes.h"
#include "platform/NativePath.h"

#include <QString>

// The native form of a path in the program's form, for the transfer routines: without a trailing "/"
// (with one, the system would follow a folder that is a symbolic link). Code receives why it has none.
inline QString NativeFilePath(const QString& modelPath, cErrorCode& code)
{
    code = ec::Success;
    QString native = ToNativePath(modelPath, &code);
    if (native.isEmpty() && code == ec::Success)
        code = ec::BadPathName;
    while (native.size() > 1 && native.endsWith(QLatin1Char('/')))
        native.chop(1);
    return native;
}
