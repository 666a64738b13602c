#include "engine/streams/AES.h"
#include "engine/streams/TransferStreams.h"
#include "engine/streams/ZLibEx.h"
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"

#include <QRandomGenerator>

#include <memory>

const QString SafeCopyPrefix = QStringLiteral("Cpy");
const QString SafeCopySuffix = QStringLiteral(".tmp");

namespace {

// The streams of one copy. Members are destroyed in reverse order, so the chain comes apart from the
// outside in: the zlib stream, the cipher stream, then the two files.
struct cChain
{
    std::unique_ptr<TFileStream> In;
    std::unique_ptr<TFileStream> Out;
    std::unique_ptr<TEncryptStream> Encrypt;
    std::unique_ptr<TDecryptStream> Decrypt;
    std::unique_ptr<TZCompressionStream> Compress;
    std::unique_ptr<TZDecompressionStream> Decompress;
    TStream* Reader = nullptr;
    TStream* Writer = nullptr;
    // Neither compressed nor encrypted: the kernel may copy the bytes itself.
    bool Plain = false;
};

// The write file: the target itself, or the temporary file of a safe copy.
struct cWriteFile
{
    QString Path;
    bool Created = false;
    bool Temporary = false;
};

cErrorCode CodeOfCurrentException()
{
    try {
        throw;
    } catch (const EZCompressionError& e) {
        LastExceptionText = QString::fromStdString(e.what());
        return ecCompressionFailed;
    } catch (const EZDecompressionError& e) {
        LastExceptionText = QString::fromStdString(e.what());
        return ecDecompressionFailed;
    } catch (const EStreamError& e) {
        LastExceptionText = QString::fromStdString(e.what());
        return e.Code() != 0 ? e.Code() : ecCopyingFailed;
    } catch (const std::exception& e) {
        LastExceptionText = QString::fromStdString(e.what());
        return ecCopyingFailed;
    } catch (...) {
        LastExceptionText = QStringLiteral("Unknown exception");
        return ecCopyingFailed;
    }
}

std::int64_t ParseZlHeader(const std::uint8_t* h)
{
    const auto half = [h](int at) {
        return std::uint32_t(h[at]) | std::uint32_t(h[at + 1]) << 8 | std::uint32_t(h[at + 2]) << 16 |
               std::uint32_t(h[at + 3]) << 24;
    };
    return static_cast<std::int64_t>(std::uint64_t(half(2)) << 32 | half(6));
}

// The header of a file to decompress, read from the file itself; the marker is left to the zlib
// stream's own check. A file too short for it is a damaged compressed file.
std::int64_t ReadZlHeaderFrom(TStream& file)
{
    std::uint8_t header[ZlHeaderSize];
    if (file.Read(header, ZlHeaderSize) != ZlHeaderSize)
        throw EZDecompressionError("unexpected end of data");
    return ParseZlHeader(header);
}

void WriteZlHeaderTo(TStream& file, std::int64_t size)
{
    auto header = MakeZlHeader(size);
    file.WriteBuffer(header.data(), ZlHeaderSize);
}

void BuildChain(cChain& c, std::int64_t& Size, int ZlibMode, int AesMode, const QByteArray& Key, int KeyBits)
{
    c.Reader = c.In.get();
    c.Writer = c.Out.get();
    if (ZlibMode == ZlibCompress && AesMode == AesNone) {
        WriteZlHeaderTo(*c.Out, Size);
        c.Compress = std::make_unique<TZCompressionStream>(*c.Out, zcMax);
        c.Writer = c.Compress.get();
    } else if (ZlibMode == ZlibDecompress && AesMode == AesNone) {
        Size = ReadZlHeaderFrom(*c.In);
        c.Decompress = std::make_unique<TZDecompressionStream>(*c.In);
        c.Reader = c.Decompress.get();
    } else if (ZlibMode == ZlibNone && AesMode == AesEncrypt) {
        c.Encrypt = std::make_unique<TEncryptStream>(*c.Out, Key, KeyBits);
        c.Writer = c.Encrypt.get();
    } else if (ZlibMode == ZlibNone && AesMode == AesDecrypt) {
        c.Decrypt = std::make_unique<TDecryptStream>(*c.In, Key, KeyBits);
        c.Reader = c.Decrypt.get();
    } else if (ZlibMode == ZlibCompress && AesMode == AesEncrypt) {
        // The header stays in clear; the cipher's chain starts at offset 10.
        WriteZlHeaderTo(*c.Out, Size);
        c.Encrypt = std::make_unique<TEncryptStream>(*c.Out, Key, KeyBits);
        c.Compress = std::make_unique<TZCompressionStream>(*c.Encrypt, zcMax);
        c.Writer = c.Compress.get();
    } else if (ZlibMode == ZlibDecompress && AesMode == AesDecrypt) {
        Size = ReadZlHeaderFrom(*c.In);
        c.Decrypt = std::make_unique<TDecryptStream>(*c.In, Key, KeyBits);
        c.Decompress = std::make_unique<TZDecompressionStream>(*c.Decrypt);
        c.Reader = c.Decompress.get();
    } else {
        c.Plain = true;
    }
}

// The block buffer, kept from one copy to the next: memory that is new to the process costs a page
// fault per page on first touch, which for 32 MiB takes longer than reading the block itself.
std::uint8_t* BlockBuffer()
{
    thread_local std::unique_ptr<std::uint8_t[]> buffer;
    if (!buffer)
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(CopyBlockSize);
    return buffer.get();
}

// One block through the chain: Read bytes taken from the reading end, Written given to the writing end.
// Count: the most to move; 0 asks the kernel for nothing (see CopyBlocks).
void MoveBlock(cChain& c, std::uint8_t*& buffer, bool& copyRange, std::int64_t count, std::int64_t& read,
               std::int64_t& written)
{
    read = written = 0;
    if (copyRange) {
        bool unsupported = false;
        if (const cErrorCode code = c.Out->File().CopyFrom(c.In->File(), count, read, unsupported))
            throw EStreamError("Stream write error", code);
        written = read;
        if (!unsupported)
            return;
        // This pair of files cannot be copied in the kernel: read and write from here on.
        copyRange = false;
        if (read > 0)
            return;
    }
    if (!buffer)
        buffer = BlockBuffer();
    read = c.Reader->Read(buffer, CopyBlockSize);
    if (read > 0)
        written = c.Writer->Write(buffer, read);
}

cErrorCode CopyBlocks(cChain& c, std::int64_t& totalRead, bool showProgress, const cTransferHooks& hooks)
{
    std::uint8_t* buffer = nullptr;
    bool copyRange = c.Plain;
    std::int64_t totalWritten = 0;
    // A plain copy that has the size the source had when it was opened does not ask the kernel once more
    // for the end: its last request asks for nothing (what a failing read would meet, the fault seam of
    // the tests included, it still meets). A source that grew or shrank meanwhile no longer has that size
    // or time, which the caller's check after the copy finds (ChangedSinceOpen). An empty file, or one
    // whose size says nothing, is read to its end.
    const std::int64_t openedSize = c.Plain ? c.In->File().SizeAtOpen() : 0;
    for (;;) {
        std::int64_t read = 0, written = 0;
        const bool complete = copyRange && openedSize > 0 && totalRead == openedSize;
        MoveBlock(c, buffer, copyRange, complete ? 0 : CopyBlockSize, read, written);
        if (read == 0)
            return ec::Success;
        totalRead += read;
        totalWritten += written;
        if (written <= 0)
            return ecNothingWritten;
        if (written < read)
            return ecReadWrittenDiffer;
        if (totalRead != totalWritten)
            return ecReadWrittenTotalDiffer;
        if (showProgress && hooks.Progress)
            hooks.Progress(read, totalRead);
        if (hooks.ProcessMessages)
            hooks.ProcessMessages();
        if (hooks.Stopped && hooks.Stopped())
            return ec::RequestAborted;
    }
}

void FixZlHeader(TStream& out, std::int64_t size)
{
    auto header = MakeZlHeader(size);
    out.Seek(2, TSeekOrigin::soBeginning);
    out.WriteBuffer(header.data() + 2, ZlHeaderSize - 2);
    out.Seek(0, TSeekOrigin::soEnd);
}

// Finishes the streams from the outside in, corrects the header, writes a safe copy to the disk and
// closes the write file (a held safe copy does both later). Complete: the content is the source's as
// it was opened, so the target may take its stamps; otherwise it keeps the time of its last write, and
// the journal of the run tells the next run that it is not complete. Raises on any failure.
void FinishChain(cChain& c, bool fixSize, std::int64_t totalRead, bool sync, bool close, bool complete,
                 const cTransferHooks& hooks)
{
    if (c.Compress)
        c.Compress->Finish();
    if (c.Encrypt)
        c.Encrypt->Finish();
    if (fixSize)
        FixZlHeader(*c.Out, totalRead);
    bool stamped = false;
    if (hooks.StampsCopied) {
        stamped = complete && c.Out->File().CopyTimesFrom(c.In->File()) == ec::Success;
        *hooks.StampsCopied = stamped;
        if (hooks.AttributesCopied)
            *hooks.AttributesCopied = stamped && c.Out->File().SetReadOnly(hooks.ReadOnly) == ec::Success;
    }
    if (sync)
        if (const cErrorCode code = c.Out->File().Sync())
            throw EStreamError("Stream write error", code);
    if (close)
        if (const cErrorCode code = c.Out->File().Close())
            throw EStreamError("Stream write error", code);
}

QString DirectoryOf(const QString& nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : nativePath.left(slash);
}

// A second name for the old target while it goes to the Recycle Bin, so that it can be put back if
// the new content cannot take its place. Empty when the file system has no links.
QString KeepOldTarget(const QString& target)
{
    const QString dir = DirectoryOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = dir + QLatin1Char('/') + SafeCopyPrefix +
                             QStringLiteral("%1")
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                 .toUpper() +
                             SafeCopySuffix;
        const cErrorCode code = LinkFile(target, name);
        if (code == ec::Success)
            return name;
        if (code != ec::FileExists)
            break;
    }
    return {};
}

// A file that is not what the scan saw there: another file, or one where the scan saw none.
bool ChangedSince(const cFileState& now, const cSeenTarget& seen)
{
    return now.Kind != cPathKind::Missing &&
           !(now.Kind == cPathKind::File && seen.Matches(now.LastWrite, now.Size));
}

// The temporary file takes the target's place, but only while the target is as the scan saw it: 0,
// ecChangedSinceScan (the temporary file is gone then, and the target is as someone else left it), or
// the code of a failed rename (the temporary file is still there).
cErrorCode PutInPlace(const QString& temp, const QString& target, const cSeenTarget& seen)
{
    bool free = !seen.Exists;
    if (seen.Exists) {
        const cErrorCode code = ExchangeFiles(temp, target);
        if (code == ec::Success) {
            // The swapped-out file now has the temporary name. A file that is not the scan's goes back.
            cFileState old;
            if (FileStateOf(temp, old) == ec::Success && !ChangedSince(old, seen) &&
                old.Kind == cPathKind::File) {
                RemoveFile(temp);
                return ec::Success;
            }
            // Theirs back over the new copy; failing both, theirs keeps the temporary name and is not
            // removed.
            if (ExchangeFiles(temp, target) == ec::Success)
                RemoveFile(temp);
            else
                RenameFile(temp, target);
            return ecChangedSinceScan;
        }
        if (code == ec::FileNotFound || code == ec::PathNotFound) {
            free = true; // gone since the scan: nothing of it can be lost
        } else if (!IsRenameUnsupported(code)) {
            return code;
        } else {
            // A file system that cannot exchange names: checked immediately before the rename.
            cFileState now;
            if (const cErrorCode looked = FileStateOf(target, now))
                return looked;
            if (ChangedSince(now, seen)) {
                RemoveFile(temp);
                return ecChangedSinceScan;
            }
            free = now.Kind == cPathKind::Missing;
            if (!free)
                return RenameFile(temp, target);
        }
    }
    if (free) {
        // A file that appeared after the scan is someone else's.
        cErrorCode code = RenameIfFree(temp, target);
        if (IsRenameUnsupported(code))
            code = PathKind(target) != cPathKind::Missing ? ec::FileExists : RenameFile(temp, target);
        if (code == ec::FileExists || code == ec::AlreadyExists) {
            RemoveFile(temp);
            return ecChangedSinceScan;
        }
        return code;
    }
    return ec::Success;
}

// The last step of a safe copy: the complete temporary file takes the target's place.
cErrorCode ReplaceTarget(const QString& temp, const QString& target, const cTransferHooks& hooks)
{
    const cSeenTarget* seen = hooks.Seen;
    const cSeenTarget absent;
    QString kept;
    if (hooks.RecycleTarget) {
        cFileState now;
        if (const cErrorCode looked = FileStateOf(target, now)) {
            RemoveFile(temp);
            return ecSafeCopyRename | looked;
        }
        if (now.Kind != cPathKind::Missing) {
            // The old target goes to the trash under its own name: checked immediately before.
            if (seen && ChangedSince(now, *seen)) {
                RemoveFile(temp);
                return ecChangedSinceScan;
            }
            kept = KeepOldTarget(target);
            const cErrorCode code = hooks.RecycleTarget();
            if (code != ec::Success) {
                if (!kept.isEmpty())
                    RemoveFile(kept);
                RemoveFile(temp);
                return ecSafeCopyRename | code;
            }
        }
        // The name is free now: a file that takes it meanwhile is someone else's.
        if (seen)
            seen = &absent;
    }
    const cErrorCode code = seen ? PutInPlace(temp, target, *seen) : RenameFile(temp, target);
    if (code == ecChangedSinceScan) {
        // The old target is in the trash, where its owner can find it.
        if (!kept.isEmpty())
            RemoveFile(kept);
        return code;
    }
    if (code != ec::Success) {
        // The old target went to the Recycle Bin: put it back under its name. When renaming keeps
        // failing, a second name for it serves as well; the first then goes.
        if (!kept.isEmpty() && RenameFile(kept, target) != ec::Success &&
            LinkFile(kept, target) == ec::Success)
            RemoveFile(kept);
        RemoveFile(temp);
        return ecSafeCopyRename | code;
    }
    if (!kept.isEmpty())
        RemoveFile(kept);
    return ec::Success;
}

// The target of a copy in place, opened for writing where it is as the scan saw it (Seen, when given):
// checked on the handle itself, so the check and the write concern one file. A target the scan saw as
// absent, or that is gone since, is created only while none is there.
cErrorCode OpenTargetInPlace(const QString& target, const cSeenTarget* seen, unsigned permissions,
                             std::unique_ptr<cFileStream>& file)
{
    if (!seen)
        return cFileStream::Create(target, cCreateMode::CreateOrOpen, file, permissions);
    cErrorCode code = ec::FileNotFound;
    if (seen->Exists) {
        code = cFileStream::Create(target, cCreateMode::OpenExisting, file, permissions);
        if (code == ec::Success && !seen->Matches(file->LastWriteAtOpen(), file->SizeAtOpen())) {
            file.reset();
            return ecChangedSinceScan;
        }
    }
    if (code == ec::FileNotFound) {
        code = cFileStream::Create(target, cCreateMode::CreateNew, file, permissions);
        if (code == ec::FileExists || code == ec::AlreadyExists)
            return ecChangedSinceScan;
    }
    return code;
}

// Permissions: the source's bits; the target gets them less the umask, as a copy made by cp does, so
// it is never readable by more users than the source.
cErrorCode OpenWriteFile(const QString& target, bool safeCopy, const cFileStream* source,
                         unsigned permissions, cWriteFile& write, std::unique_ptr<cFileStream>& file,
                         const cTransferHooks& hooks)
{
    if (!safeCopy) {
        write.Path = target;
        cErrorCode code = OpenTargetInPlace(target, hooks.Seen, permissions, file);
        if (code != ec::Success)
            return code;
        // A target that is the source under another name (a hard link) would be emptied before a
        // byte of it is read.
        if (source && file->SameFileAs(*source)) {
            file.reset();
            return ec::SharingViolation;
        }
        // A target with other names (hard links, as deduplicating tools leave a backup) is replaced
        // by a safe copy: written in place, the new content would show under every name.
        if (file->HadOtherNamesAtOpen()) {
            file.reset();
            return OpenWriteFile(target, true, source, permissions, write, file, hooks);
        }
        if ((code = file->Truncate()) != ec::Success) {
            file.reset();
            return code;
        }
        // A target of another owner keeps its bits, as with cp.
        file->SetPermissions(permissions);
        write.Created = true;
        return ec::Success;
    }
    const QString dir = DirectoryOf(target);
    // Only a failure asks why: the folder is looked at after the temporary file could not be made.
    const auto failed = [&dir](cErrorCode code) {
        cPathKind kind = cPathKind::Missing;
        const cErrorCode seen = PathKindOf(dir, kind);
        if (kind == cPathKind::Directory)
            return ecSafeCopyTemp | code;
        // A folder that is not there is a bad path; one that cannot be looked at says why.
        const bool missing = seen == ec::Success || seen == ec::FileNotFound || seen == ec::PathNotFound;
        return ecSafeCopyTemp | (missing ? ec::BadPathName : seen);
    };
    cErrorCode code = ec::Success;
    if (hooks.TemporaryName) {
        // The name is in the run's journal before the file is made; a name taken meanwhile by another
        // file is given up for a new one, recorded in turn.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if ((code = hooks.TemporaryName(write.Path)) != ec::Success)
                return ecSafeCopyTemp | code;
            code = cFileStream::Create(write.Path, cCreateMode::CreateNew, file, permissions);
            if (code != ec::FileExists)
                break;
        }
    } else {
        code = CreateUniqueFile(dir, SafeCopyPrefix, SafeCopySuffix, write.Path, file, permissions);
    }
    if (code != ec::Success)
        return failed(code);
    write.Created = write.Temporary = true;
    return ec::Success;
}

} // namespace

cPendingCommit::cPendingCommit(std::unique_ptr<TFileStream> file, const QString& temp, const QString& target,
                               const cSeenTarget* seen)
    : FFile(std::move(file)), FTemp(temp), FTarget(target), FSeen(seen ? *seen : cSeenTarget()), FCheck(seen)
{
}

cPendingCommit::~cPendingCommit()
{
    if (FCommitted)
        return;
    FFile.reset();
    RemoveFile(FTemp);
}

void FlushPendingCommits(const std::vector<cPendingCommit*>& commits)
{
    for (cPendingCommit* c : commits)
        if (!c->FFlushDone)
            c->FFile->File().StartWriteBack();
    for (cPendingCommit* c : commits) {
        if (c->FFlushDone)
            continue;
        c->FFlushDone = true;
        c->FFlushed = c->FFile->File().Sync();
        const cErrorCode closed = c->FFile->File().Close();
        if (c->FFlushed == ec::Success)
            c->FFlushed = closed;
    }
}

cErrorCode CommitPending(cPendingCommit& commit)
{
    FlushPendingCommits({&commit});
    commit.FFile.reset();
    commit.FCommitted = true;
    if (commit.FFlushed != ec::Success) {
        RemoveFile(commit.FTemp);
        return commit.FFlushed;
    }
    cTransferHooks hooks;
    hooks.Seen = commit.FCheck ? &commit.FSeen : nullptr;
    return ReplaceTarget(commit.FTemp, commit.FTarget, hooks);
}

std::array<std::uint8_t, ZlHeaderSize> MakeZlHeader(std::int64_t size)
{
    const auto v = static_cast<std::uint64_t>(size);
    const auto high = static_cast<std::uint32_t>(v >> 32);
    const auto low = static_cast<std::uint32_t>(v);
    return {'Z',
            'L',
            std::uint8_t(high),
            std::uint8_t(high >> 8),
            std::uint8_t(high >> 16),
            std::uint8_t(high >> 24),
            std::uint8_t(low),
            std::uint8_t(low >> 8),
            std::uint8_t(low >> 16),
            std::uint8_t(low >> 24)};
}

bool IsSafeCopyTempName(const QString& name)
{
    if (name.size() != SafeCopyPrefix.size() + 8 + SafeCopySuffix.size() ||
        !name.startsWith(SafeCopyPrefix, Qt::CaseInsensitive) ||
        !name.endsWith(SafeCopySuffix, Qt::CaseInsensitive))
        return false;
    for (qsizetype i = SafeCopyPrefix.size(); i < SafeCopyPrefix.size() + 8; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QString NewSafeCopyTempName()
{
    return SafeCopyPrefix +
           QStringLiteral("%1")
               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
               .toUpper() +
           SafeCopySuffix;
}

cErrorCode TransferNativeFile(const QString& Source, const QString& Target, std::int64_t& Size, int ZlibMode,
                              int AesMode, const QByteArray& Key, int KeyBits, bool SafeCopy,
                              bool ShowProgress, bool FixSize, const cTransferHooks& Hooks)
{
    cWriteFile write;
    std::unique_ptr<cFileStream> outFile;
    std::unique_ptr<cFileStream> inFile;
    cErrorCode result = ec::Success;
    // A target written in place that no longer has its name is someone else's business: neither
    // removed after a failure nor reported as copied.
    bool targetReplaced = false;
    if (Hooks.TargetWritten)
        *Hooks.TargetWritten = false;
    const bool hold = SafeCopy && Hooks.Hold && !Hooks.RecycleTarget;
    // A source whose bits cannot be read gives a private copy (its opening fails anyway, as a rule).
    // The temporary file of a safe copy is made before the source is opened, so it asks by name; a
    // plain copy takes them from the open source (one call less per file).
    unsigned targetPermissions = 0600;
    if (SafeCopy) {
        const int permissions = PermissionsOf(Source);
        if (permissions >= 0)
            targetPermissions = unsigned(permissions) & 0777;
        result = OpenWriteFile(Target, true, nullptr, targetPermissions, write, outFile, Hooks);
    }
    if (result == ec::Success)
        result = cFileStream::OpenRead(Source, inFile);
    if (result == ec::Success && !SafeCopy) {
        targetPermissions = inFile->Permissions() & 0777;
        result = OpenWriteFile(Target, false, inFile.get(), targetPermissions, write, outFile, Hooks);
        if (Hooks.TargetWritten)
            *Hooks.TargetWritten = result == ec::Success && !write.Temporary;
    }
    // A target with other names gets a safe copy all the same.
    const bool safeCopy = SafeCopy || write.Temporary;

    if (result == ec::Success) {
        cChain chain;
        chain.In = std::make_unique<TFileStream>(std::move(inFile));
        chain.Out = std::make_unique<TFileStream>(std::move(outFile));
        try {
            std::int64_t size = Size;
            std::int64_t totalRead = 0;
            BuildChain(chain, size, ZlibMode, AesMode, Key, KeyBits);
            result = CopyBlocks(chain, totalRead, ShowProgress, Hooks);
            // An editor saves by renaming a new file over the old one: the bytes written here went to
            // the file it replaced, and the user's file stays.
            if (!safeCopy && result == ec::Success && !chain.Out->File().StillAtPath()) {
                targetReplaced = true;
                if (Hooks.TargetWritten)
                    *Hooks.TargetWritten = false;
                return ecChangedSinceScan;
            }
            // Bytes read from a source that another process is changing may belong to no version of it.
            const bool sourceChanged = result == ec::Success && chain.In->File().ChangedSinceOpen();
            if (result == ec::Success)
                FinishChain(chain, chain.Compress && FixSize && size != totalRead, totalRead,
                            safeCopy && !hold && !sourceChanged, !hold || sourceChanged, !sourceChanged,
                            Hooks);
            Size = totalRead;
            if (sourceChanged) {
                // In place: the target stays, listed as incomplete in the run's journal, so the next run
                // copies it again (removing it would make it look deleted); a safe copy keeps the old
                // target.
                if (!safeCopy)
                    return ecSourceChanged;
                result = ecSourceChanged;
            }
            if (result == ec::Success && hold) {
                *Hooks.Hold =
                    std::make_unique<cPendingCommit>(std::move(chain.Out), write.Path, Target, Hooks.Seen);
                return ec::Success;
            }
        } catch (...) {
            result = CodeOfCurrentException();
        }
        if (result != ec::Success && !safeCopy && chain.Out)
            targetReplaced = !chain.Out->File().StillAtPath();
    }

    if (result != ec::Success) {
        if (write.Created && !targetReplaced)
            RemoveFile(write.Path);
        return result;
    }
    if (write.Temporary)
        return ReplaceTarget(write.Path, Target, Hooks);
    return ec::Success;
}
