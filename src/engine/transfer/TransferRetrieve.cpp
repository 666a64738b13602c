#include "engine/transfer/KeyParameters.h"
#include "engine/transfer/Transfer.h"
#include "engine/paths/TransferPaths.h"
#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "platform/FileStream.h"

namespace {

// Creates the native folders of Relative below Root that are missing, each only for the owner.
cErrorCode MakePrivateFolders(const QString& root, const QString& relative)
{
    QString folder = root;
    for (const QString& name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + name;
        if (PathKind(folder) == cPathKind::Directory)
            continue;
        if (const cErrorCode code = MakeDirectory(folder, true))
            return code;
    }
    return ec::Success;
}

// The decoded copy's native path below the program's temporary folder, with its folders made and an
// old copy removed; empty (with the code) when there is no temporary folder or the name would lead out
// of it.
QString PrepareCopy(const QString& directory, const QString& fileName, cErrorCode& code)
{
    const QString temp = GetTempDirectory(true);
    if (temp.isEmpty()) {
        code = ec::PathNotFound;
        return {};
    }
    const QString root = NativeFilePath(temp, code);
    if (code != ec::Success)
        return {};
    QString relative = directory;
    while (relative.startsWith(QLatin1Char('\\')))
        relative.remove(0, 1);
    if (!relative.isEmpty() && !relative.endsWith(QLatin1Char('\\')))
        relative += QLatin1Char('\\');
    const QString copy = NativeFilePath(temp + relative + fileName, code);
    if (code != ec::Success)
        return {};
    // Decoded copies of encrypted files live only in the private folder.
    if (!copy.startsWith(root + QLatin1Char('/'))) {
        code = ec::BadPathName;
        return {};
    }
    const QString folder = copy.left(copy.lastIndexOf(QLatin1Char('/')));
    if ((code = MakePrivateFolders(root, folder.mid(root.size()))) != ec::Success)
        return {};
    if (PathKind(copy) != cPathKind::Missing) {
        SetPathWritable(copy, true);
        RemoveFile(copy);
    }
    return copy;
}

} // namespace

void RetrieveFile(const QString& Drive, const QString& Directory, const QString& Name, const QString& Ext,
                  std::int64_t& Size, cParameters& Parameters, bool ShowError, bool& Canceled,
                  cErrorCode& Code, QString& Path)
{
    Path.clear();
    Canceled = false;
    Code = 1;
    const QString full = Drive + Directory + Name + Ext;
    if (!Parameters.DirZlib && !Parameters.DirAes) {
        Path = full;
        Code = ec::Success;
        return;
    }
    cErrorCode code = ec::Success;
    const QString copy = PrepareCopy(Directory, Name + Ext, code);
    if (!copy.isEmpty()) {
        if (Parameters.DirAes && (Canceled = GetEncryptionKey(Parameters)))
            return;
        const QString copyPath = FromNativePath(copy);
        code = TransferFile(full, copyPath, Size, Parameters.DirZlib ? ZlibDecompress : ZlibNone,
                            Parameters.DirAes ? AesDecrypt : AesNone, Parameters.TAK,
                            static_cast<int>(Parameters.TAK.size()) * 8, false, false, false);
        if (code == ec::Success)
            Path = copyPath;
    }
    Code = code;
    if (Code != ec::Success && ShowError) {
        Ui().SetInfo3Visible(false);
        ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("DIRNOTRETRIEVED"), {DisplayName(full)},
                        Code);
        Ui().SetInfo3Visible(true);
    }
}
