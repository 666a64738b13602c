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

cIdentity IdentityOf(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {0, 0, 0, 0};
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
}

bool UserAccepts(const QString& nativePath, const QString& owner)
{
    // Nobody can answer: the question's safe answer.
    if (Ui().Mute() || Ui().Unseen())
        return false;
    cMessageBox box;
    box.Id = QStringLiteral("FOREIGNFILE");
    box.Caption = ApplicationTitle();
    box.Text =
        QStringLiteral("The file\r\r  %1\r\rbelongs to the user \"%2\", who could have put it where it "
                       "is. The commands and folders it names would be used as yours.\r\rOpen it "
                       "anyway?")
            .arg(FromNativePath(nativePath), owner);
    box.Type = mtWarning;
    box.Buttons = mbYesNo;
    box.DefaultButton = mbNo;
    box.Preset = mrNo;
    return Ui().ShowMessageBox(box) == mrYes;
}
} // namespace

QString ForeignFileText(const QString& owner)
{
    QString text = ErrorCodeToText(ec::NotOwnFile);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text + QStringLiteral(" (%1), who could have put it where it is: it is not used.").arg(owner);
}

cErrorCode OpenInstructionFile(const QString& nativePath, cFd& file, cForeignFiles foreign, QString& owner)
{
    owner.clear();
    cFd fd(-1);
    cFileOrigin origin;
    if (const cErrorCode code = OpenFileToRead(nativePath, fd, origin))
        return code;
    if (origin.Foreign()) {
        const QString name = UserNameOf(origin.ForeignOwner());
        const auto identity = IdentityOf(fd.Get());
        const bool accepted =
            foreign == cForeignFiles::Ask && (Accepted.count(identity) > 0 || UserAccepts(nativePath, name));
        if (!accepted) {
            owner = name;
            return ec::NotOwnFile;
        }
        Accepted.insert(identity);
    }
    file.Reset(fd.Release());
    return ec::Success;
}

cErrorCode ReadInstructionFile(const QString& nativePath, QByteArray& data, cForeignFiles foreign,
                               QString& owner, qint64 maxSize)
{
    data.clear();
    cFd fd(-1);
    if (const cErrorCode code = OpenInstructionFile(nativePath, fd, foreign, owner))
        return code;
    return ReadWholeDescriptor(fd.Get(), data, maxSize);
}

QString ForeignOwnerOf(const QString& nativePath)
{
    cFd fd(-1);
    cFileOrigin origin;
    if (OpenFileToRead(nativePath, fd, origin) != ec::Success || !origin.Foreign())
        return {};
    return UserNameOf(origin.ForeignOwner());
}
