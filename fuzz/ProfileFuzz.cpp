#include "FuzzSupport.h"

#include "model/Global.h"

#include <QFile>

#include <memory>

// Profiles and batch files (cParameters::Read). Whatever the file holds, reading it never crashes or
// hangs, and what was read is saved and read again unchanged: the file written from the first read
// and the file written from reading that one are the same bytes.

namespace {
std::unique_ptr<cParameters> ReadFile(const QString& name)
{
    auto p = std::make_unique<cParameters>();
    p->Read(ScratchModelPath(name));
    return p;
}

bool HasNul(const QByteArray& bytes)
{
    return bytes.contains('\0');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    const QByteArray input = InputBytes(data, size);
    WriteScratch(QStringLiteral("input.nrp"), input);
    QFile::remove(ScratchPath(QStringLiteral("first.nrp")));
    QFile::remove(ScratchPath(QStringLiteral("second.nrp")));

    auto first = ReadFile(QStringLiteral("input.nrp"));
    if (first->FileType == ftUnknown) {
        FUZZ_CHECK(first->Helper.Count() == 0);
        return 0;
    }
    FUZZ_CHECK(first->Helper.Count() == 0);
    const cFileType type = first->FileType;
    if (!first->Write(ScratchModelPath(QStringLiteral("first.nrp")))) {
        // Only a value holding a character a line cannot carry is refused; the old file stays.
        FUZZ_CHECK(HasNul(input));
        FUZZ_CHECK(!QFile::exists(ScratchPath(QStringLiteral("first.nrp"))));
        return 0;
    }
    const QByteArray written = ReadScratch(QStringLiteral("first.nrp"));

    auto second = ReadFile(QStringLiteral("first.nrp"));
    FUZZ_CHECK(second->FileType == type);
    FUZZ_CHECK(!second->OldFileFormat);
    FUZZ_CHECK(second->Write(ScratchModelPath(QStringLiteral("second.nrp"))));
    FUZZ_CHECK(ReadScratch(QStringLiteral("second.nrp")) == written);
    return 0;
}
