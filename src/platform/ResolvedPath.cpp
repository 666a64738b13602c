#include "platform/ResolvedPath.h"

#include "platform/NativeName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
// realpath of the longest part of the path that exists, then the rest as written.
QByteArray Resolve(const QByteArray& path)
{
    if (char* resolved = ::realpath(path.constData(), nullptr)) {
        QByteArray result(resolved);
        std::free(resolved);
        return result;
    }
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || (errno != ENOENT && errno != ENOTDIR))
        return path;
    const QByteArray name = path.mid(slash + 1);
    QByteArray folder = slash == 0 ? QByteArray("/") : Resolve(path.left(slash));
    if (name.isEmpty() || name == ".")
        return folder;
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + name;
}
} // namespace

QString ResolvedNativePath(const QString& nativePath)
{
    if (!nativePath.startsWith(u'/'))
        return nativePath;
    QByteArray path = NativePathBytes(nativePath);
    // A trailing slash names the folder itself.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return NativePathFromBytes(QByteArrayView(Resolve(path)));
}
