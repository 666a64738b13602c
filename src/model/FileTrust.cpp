/*
 * Decides whether a file opened through OpenFileToRead may be obeyed. DistrustOf maps its
 * cFileOrigin to a cDistrust, checking a foreign owner first, then a writable folder on the path,
 * then others' write access to the file. OpenInstructionFile refuses a distrusted file, or under
 * cForeignFiles::Ask asks the user, and remembers accepted files in a session-wide set keyed by
 * device, inode and change time. ReadInstructionFile reads the whole descriptor after it; Clause
 * and Text phrase a cDistrust for warnings and refusals.
 */
#include "model/FileTrust.h"

#include "model/ErrorText.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/Security.h"

#include <set>
#include <tuple>

#include <sys/stat.h>

namespace {
// Files the user chose to open although another user could have put them there, for this session:
// a file read twice on one opening (checked, then read) is asked about once. A file is known by its
// device, inode and change time, so that one changed or put there anew since is asked about again.
using cIdentity = std::tuple<quint64, quint64, qint64, qint64>;
std::set<cIdentity> Accepted;

// The identity comes from the open descriptor, not the path, so it describes the very file that
// was opened.
cIdentity IdentityOf(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {0, 0, 0, 0};
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
}

// The text of a code without its closing full stop, to go on with.
QString CodeText(cErrorCode code)
{
    QString text = ErrorCodeToText(code);
    // Drops the final full stop so the text can go on, e.g. "…user." followed by " (x), who…".
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Question(const QString& nativePath, const cDistrust& why)
{
    const QString file = FromNativePath(nativePath);
    QString text;
    // "\r" separates the lines of the message box text.
    if (why.Code == ec::NotOwnFile)
        text =
            QStringLiteral("The file\r\r  %1\r\rbelongs to the user \"%2\", who could have put it where it "
                           "is.")
                .arg(file, why.Owner);
    else if (why.Code == ec::OthersMayWriteFolder)
        text = QStringLiteral("Other users may write to the folder\r\r  %1\r\ron the path of the file\r\r  "
                              "%2\r\rso the file may be one they put there.")
                   .arg(why.Folder, file);
    else
        text =
            QStringLiteral("Other users may write to the file\r\r  %1\r\rso it may say what they put in it.")
                .arg(file);
    return text +
           QStringLiteral(" The commands and folders it names would be used as yours.\r\rOpen it anyway?");
}

bool UserAccepts(const QString& nativePath, const cDistrust& why)
{
    // Nobody can answer: the question's safe answer.
    if (Ui().Mute() || Ui().Unseen())
        return false;
    cMessageBox box;
    box.Id = QStringLiteral("FOREIGNFILE");
    box.Caption = ApplicationTitle();
    box.Text = Question(nativePath, why);
    box.Type = mtWarning;
    box.Buttons = mbYesNo;
    box.DefaultButton = mbNo;
    box.Preset = mrNo;
    return Ui().ShowMessageBox(box) == mrYes;
}
} // namespace

QString cDistrust::Clause() const
{
    switch (Code) {
    case ec::NotOwnFile:
        return QStringLiteral("it belongs to the user \"%1\", who could have put it where it is").arg(Owner);
    case ec::OthersMayWriteFolder:
        return QStringLiteral("other users may write to the folder \"%1\" on its path, and could have put "
                              "it there")
            .arg(Folder);
    case ec::OthersMayWriteFile:
        return QStringLiteral("other users may write to it, and could have changed what it says");
    // A trusted file or any other code gives an empty clause.
    default:
        return QString();
    }
}

QString cDistrust::Text() const
{
    switch (Code) {
    case ec::NotOwnFile:
        return ForeignFileText(Owner);
    case ec::OthersMayWriteFolder:
        return CodeText(Code) +
               QStringLiteral(" (%1): they could have put it there, and it is not used.").arg(Folder);
    case ec::OthersMayWriteFile:
        return CodeText(Code) + QStringLiteral(": they could have changed what it says, and it is not used.");
    default:
        return QString();
    }
}

QString ForeignFileText(const QString& owner)
{
    return CodeText(ec::NotOwnFile) +
           QStringLiteral(" (%1), who could have put it where it is: it is not used.").arg(owner);
}

cDistrust DistrustOf(const cFileOrigin& origin)
{
    cDistrust why;
    // The reasons are exclusive and ranked: a foreign owner hides a writable folder, which hides a
    // writable file.
    if (origin.Foreign()) {
        why.Code = ec::NotOwnFile;
        why.Owner = UserNameOf(origin.ForeignOwner());
    } else if (!origin.OpenFolder.isEmpty()) {
        why.Code = ec::OthersMayWriteFolder;
        why.Folder = FromNativePath(origin.OpenFolder);
    } else if (origin.OthersMayWriteFile) {
        why.Code = ec::OthersMayWriteFile;
    }
    return why;
}

cDistrust DistrustOf(const QString& nativePath)
{
    cFd fd(-1);
    cFileOrigin origin;
    // A file that cannot be opened gives an empty cDistrust, which tests false.
    if (OpenFileToRead(nativePath, fd, origin) != ec::Success)
        return {};
    return DistrustOf(origin);
}

cErrorCode OpenInstructionFile(const QString& nativePath, cFd& file, cForeignFiles foreign, cDistrust& why)
{
    // why is cleared first so it stays empty for every outcome except a refusal.
    why = {};
    cFd fd(-1);
    cFileOrigin origin;
    // Any nonzero code from opening is returned unchanged, with why still empty.
    if (const cErrorCode code = OpenFileToRead(nativePath, fd, origin))
        return code;
    if (const cDistrust distrust = DistrustOf(origin)) {
        const auto identity = IdentityOf(fd.Get());
        // Refuse never asks. Under Ask, an identity already in Accepted skips UserAccepts, so the
        // question is shown once for each version of the file.
        const bool accepted = foreign == cForeignFiles::Ask &&
                              (Accepted.count(identity) > 0 || UserAccepts(nativePath, distrust));
        if (!accepted) {
            why = distrust;
            return why.Code;
        }
        Accepted.insert(identity);
    }
    // The caller's file is only set on success; every other return leaves it as it was.
    file.Reset(fd.Release());
    return ec::Success;
}

cErrorCode ReadInstructionFile(const QString& nativePath, QByteArray& data, cForeignFiles foreign,
                               cDistrust& why, qint64 maxSize)
{
    // data is cleared first, so it is empty after any failure to open.
    data.clear();
    cFd fd(-1);
    if (const cErrorCode code = OpenInstructionFile(nativePath, fd, foreign, why))
        return code;
    return ReadWholeDescriptor(fd.Get(), data, maxSize);
}
