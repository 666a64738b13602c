#pragma once

#include "engine/streams/Stream.h"
#include "platform/FileStream.h"

#include <cstdio>
#include <memory>

// A file as the TStream at either end of the copy routine's chain. A failure raises EStreamError with
// the Windows code of the failing call, so the code reaches the copy routine unchanged through the
// compression and encryption streams.
class TFileStream : public TStream
{
public:
    explicit TFileStream(std::unique_ptr<cFileStream> file) : FFile(std::move(file)) {}

    std::int64_t Read(void* Buffer, std::int64_t Count) override
    {
        std::int64_t done = 0;
        Check(FFile->Read(Buffer, Count, done), "Stream read error");
        return done;
    }

    std::int64_t Write(void* Buffer, std::int64_t Count) override
    {
        std::int64_t done = 0;
        Check(FFile->Write(Buffer, Count, done), "Stream write error");
        return done;
    }

    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override
    {
        const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                           : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                              : SEEK_END;
        std::int64_t position = 0;
        Check(FFile->Seek(Offset, whence, position), "Stream seek error");
        return position;
    }

    std::int64_t Size() override
    {
        const std::int64_t size = FFile->Size();
        if (size < 0)
            throw EStreamError("Stream size error", ec::InvalidHandle);
        return size;
    }

    cFileStream& File() { return *FFile; }

private:
    static void Check(cErrorCode code, const char* message)
    {
        if (code != ec::Success)
            throw EStreamError(message, code);
    }

    std::unique_ptr<cFileStream> FFile;
};
