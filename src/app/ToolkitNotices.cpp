#include "app/ToolkitNotices.h"

#include <QString>

namespace {
QtMessageHandler ToolkitHandler = nullptr;

// Each names exactly one notice by how it begins.
constexpr QLatin1String HarmlessNotices[] = {
    // Without a login session there is no runtime folder; the toolkit makes one of its own.
    QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"),
    // The offscreen platform has no notification area whose window could change.
    QLatin1String("QObject::connect: No such signal QPlatformNativeInterface::systemTrayWindowChanged"),
    // The offscreen platform cannot pass a window's size limits to a window manager it does not have.
    QLatin1String("This plugin does not support propagateSizeHints()"),
};

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (IsHarmlessToolkitNotice(type, text))
        return;
    if (ToolkitHandler)
        ToolkitHandler(type, context, text);
}
} // namespace

bool IsHarmlessToolkitNotice(QtMsgType type, const QString& text)
{
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
        return false;
    for (const QLatin1String notice : HarmlessNotices)
        if (text.startsWith(notice))
            return true;
    return false;
}

void DropHarmlessToolkitNotices()
{
    const QtMessageHandler previous = qInstallMessageHandler(OnToolkitMessage);
    if (previous != OnToolkitMessage)
        ToolkitHandler = previous;
}
