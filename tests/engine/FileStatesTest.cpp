/*
 * Checks that cFileStates keys match a straightforward reference digest, that its text format
 * round-trips through Parse, and that Judge compares size and time per side and directory.
 * PlainKey is the reference: one code point at a time, with surrogate pairs joined, case-folded by
 * Qt. The tests then cover key equality across many kinds of text, names split between file name
 * and extension, records whose entries are out of order, and damaged input.
 */
#include "engine/scan/FileStates.h"
#include "model/List.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"

#include <gtest/gtest.h>

namespace {

// The digest worked out the plain way: every character folded by Qt, its four bytes fed one by one.
std::uint64_t PlainKey(const QString& directory, const QString& name)
{
    // Each folded code point is fed as four bytes, low byte first, each XORed into the state and
    // then multiplied. A final run of shifts, XORs and multiplies spreads the bits of the result.
    std::uint64_t state = 0xcbf29ce484222325ULL;
    const QString text = directory + name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Only a high surrogate directly followed by a low one becomes a single code point; a lone
        // surrogate is folded and fed as its own value.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        c = QChar::toCaseFolded(c);
        for (int shift = 0; shift < 32; shift += 8) {
            state ^= (c >> shift) & 0xFF;
            state *= 0x100000001b3ULL;
        }
    }
    state ^= state >> 30;
    state *= 0xbf58476d1ce4e5b9ULL;
    state ^= state >> 27;
    state *= 0x94d049bb133111ebULL;
    state ^= state >> 31;
    return state;
}

} // namespace

TEST(FileStatesTest, AsciiFoldsAsTheGeneralFolding)
{
    // For code points below 0x80, Qt's full case folding equals plain A to Z lowering, so ASCII
    // text folded with that simple rule still yields PlainKey's result.
    for (char32_t c = 0; c < 0x80; ++c) {
        const char32_t simple = c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
        EXPECT_EQ(QChar::toCaseFolded(c), simple) << int(c);
    }
}

TEST(FileStatesTest, KeysAreThePlainDigest)
{
    QString ascii;
    for (char16_t c = 0; c < 0x80; ++c)
        ascii += QChar(c);
    // The first case holds every ASCII value, control characters included. The lone surrogates
    // test the unpaired branch at the start and at the end of the text.
    const QString cases[] = {
        ascii, QStringLiteral("Caf\u00C9 \u00DF \u03A3\u00FF\u0100"),
        QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x90\x90\x80.TXT"), // pairs, one with a case
        QString(QChar(0xD800)) + "x" + QChar(0xDC00),               // lone surrogates
    };
    for (const QString& name : cases) {
        EXPECT_EQ(cFileStates::KeyOf(u"\\Dir\\\u00C4\\", name), PlainKey("\\Dir\\\u00C4\\", name))
            << name.size();
    }
}

// A name is hashed from its parts as the joined name is, also when a surrogate pair is split between them.
TEST(FileStatesTest, FormatKeysNamesAsJoined)
{
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    cFileInfo info;
    info.Size = 5;
    info.LastWriteTime = 132'000'000'000'000'000ULL;
    cEraseList<cCandidate> candidates;
    // The first name is split inside a surrogate pair, high half at the end of the name and low
    // half at the start of the extension. Its key must still equal that of the joined name.
    candidates.Add(std::make_unique<cCandidate>(0, "Read" + high, low + "Me.txt", info, info, cfForward));
    candidates.Add(std::make_unique<cCandidate>(0, "b", ".txt", info, info, cfForward));
    // The second candidate is stored under another name on the destination, so its destination
    // record is keyed by DestName rather than by name plus extension.
    candidates[1]->DestName = "B.TXT.new";
    TMyStringList src;
    src.Add(R"(\A\)");
    TMyStringList dest;
    dest.Add(R"(\X\)");
    cFileStates states;
    ASSERT_EQ(states.Parse(cFileStates::Format(candidates, src, dest, "C:", "C:", true), "C:", "C:"),
              cFileStates::cParsed::Held);
    const std::uint64_t time = info.LastWriteTime;
    // Every lookup uses a different letter case from the stored name and must still be Unchanged,
    // so keys ignore case on both sides.
    for (const auto& [destSide, dir, name] : {std::tuple{false, R"(\A\)", "Read" + high + low + "Me.txt"},
                                              std::tuple{true, R"(\X\)", "read" + high + low + "me.TXT"},
                                              std::tuple{false, R"(\A\)", QStringLiteral("B.txt")},
                                              std::tuple{true, R"(\X\)", QStringLiteral("b.txt.NEW")}}) {
        EXPECT_EQ(states.Judge(destSide, dir, name, 5, time), cFileStates::cChange::Unchanged)
            << name.toStdString();
    }
    // The destination holds the file under its new name, so the old name is not found there and
    // counts as Changed.
    EXPECT_EQ(states.Judge(true, R"(\X\)", "b.txt", 5, time), cFileStates::cChange::Changed);
}

// A record whose entries are not in order (the program writes none so) is read all the same, and the
// bytes it was read from stay as they were.
TEST(FileStatesTest, AnUnsortedRecordIsReadInOrder)
{
    // Writes a value as eight bytes, least significant first; each entry is a key, then the size,
    // then the time.
    const auto put = [](QByteArray& out, std::uint64_t value) {
        for (int i = 0; i < 8; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    constexpr int Files = 60;
    QByteArray data = QByteArray("Nerolt7 file states 1\nC: D:\n") + QByteArray::number(Files) + ' ' +
                      QByteArray::number(Files) + '\n';
    for (const char* dir : {R"(\A\)", R"(\X\)"}) {
        for (int i = 0; i < Files; ++i) {
            // 37 and 60 share no factor, so i * 37 mod 60 hits each file exactly once, e.g. i = 1
            // gives 37, i = 2 gives 14.
            const int file = (i * 37) % Files; // every file once, out of order
            put(data, cFileStates::KeyOf(QString::fromLatin1(dir), QStringLiteral("f%1.txt").arg(file)));
            put(data, std::uint64_t(file));
            put(data, 1000 + std::uint64_t(file));
        }
    }
    const QByteArray before = data;
    cFileStates states;
    ASSERT_EQ(states.Parse(data, "C:", "D:"), cFileStates::cParsed::Held);
    EXPECT_EQ(data, before);
    for (int file = 0; file < Files; ++file) {
        const QString name = QStringLiteral("F%1.TXT").arg(file);
        EXPECT_EQ(states.Judge(false, R"(\A\)", name, file, 1000 + file), cFileStates::cChange::Unchanged)
            << file;
        EXPECT_EQ(states.Judge(true, R"(\X\)", name, file, 1000 + file), cFileStates::cChange::Unchanged)
            << file;
        EXPECT_EQ(states.Judge(true, R"(\X\)", name, file + 1, 1000 + file), cFileStates::cChange::Changed);
    }
    // A file with no entry is judged Changed, not Unknown; Unknown is kept for when no record is
    // held.
    EXPECT_EQ(states.Judge(false, R"(\A\)", "f60.txt", 60, 1060), cFileStates::cChange::Changed);
    data.chop(1);
    // One missing byte makes the record Damaged. The failed parse also discards what the earlier
    // parse held, so even f1 becomes Unknown.
    EXPECT_EQ(states.Parse(data, "C:", "D:"), cFileStates::cParsed::Damaged);
    EXPECT_EQ(states.Judge(false, R"(\A\)", "f1.txt", 1, 1001), cFileStates::cChange::Unknown);
}
