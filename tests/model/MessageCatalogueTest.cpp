/*
 * Checks the message catalogue against the rules that BuildMessageText relies on: unique
 * upper-case identifiers, one filler for each template placeholder, filler kinds that match their
 * argument slots, defaults and presets that the box's buttons can give, and finished texts as the
 * user reads them. The helpers in the anonymous namespace put those matching rules into code, and
 * Text builds an entry's text by identifier. Two tests change the global RunCounters and
 * LastExceptionText and reset them before they end.
 */
#include "model/MessageCatalogue.h"
#include "model/ErrorText.h"
#include "model/RunModel.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Whether a filler's value suits a placeholder ("%.0n" numbers may also come preformatted into "%s").
bool PlaceholderFits(const QString& placeholder, cFillKind k)
{
    // Int fillers need "%d", Number fillers take "%.0n" or an already formatted "%s", and every
    // other kind, Text included, takes "%s".
    switch (k) {
    case cFillKind::Int:
        return placeholder == "%d";
    case cFillKind::Number:
        return placeholder == "%.0n" || placeholder == "%s";
    default:
        return placeholder == "%s";
    }
}

// Shows which argument kind a slot must hold for a filler kind; kinds that read no slot fall to
// the default and never fit.
bool SlotFits(cFillKind fill, cArgKind arg)
{
    switch (fill) {
    case cFillKind::Text:
        return arg == cArgKind::Text;
    case cFillKind::Int:
    // A KeyBitsOrCode filler reads a 32-bit slot, as DIRKEYNOTREAD's 100 bits below.
    case cFillKind::KeyBitsOrCode:
        return arg == cArgKind::Int32;
    case cFillKind::Number:
    case cFillKind::Choose:
        return arg == cArgKind::Int32 || arg == cArgKind::Int64;
    case cFillKind::IfTrue:
        return arg == cArgKind::Bool;
    default:
        return false;
    }
}

bool ReadsSlot(cFillKind k)
{
    return k == cFillKind::Text || k == cFillKind::Int || k == cFillKind::Number || k == cFillKind::Choose ||
           k == cFillKind::IfTrue || k == cFillKind::KeyBitsOrCode;
}

// A missing identifier fails the check and yields an empty string, so the caller's comparison
// fails too instead of dereferencing null.
QString Text(const char* id, const cMessageArgs& args = {}, cErrorCode code = 0)
{
    const cCatalogueEntry* e = FindMessage(id);
    EXPECT_NE(e, nullptr) << id;
    return e ? BuildMessageText(*e, args, code, false) : QString();
}

} // namespace

TEST(MessageCatalogue, HasFiftyUniqueIdentifiers)
{
    QSet<QString> ids;
    for (const auto& e : MessageCatalogue()) {
        const QString id = QString::fromLatin1(e.Id);
        EXPECT_EQ(id, id.toUpper());
        EXPECT_FALSE(ids.contains(id)) << e.Id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50);
    // All identifiers are upper case (checked above), so a lower-case search finds nothing.
    EXPECT_EQ(FindMessage("nothingtodo"), nullptr); // identifiers are compared exactly
}

TEST(MessageCatalogue, EveryTemplateMatchesItsArguments)
{
    for (const auto& e : MessageCatalogue()) {
        SCOPED_TRACE(e.Id);
        const QStringList placeholders = TemplatePlaceholders(QString::fromUtf8(e.Template));
        std::array<bool, 4> read{};
        int n = 0;
        for (const auto& f : e.Fillers) {
            if (f.Kind == cFillKind::None)
                continue;
            // An assertion leaves the whole test, so placeholders[n] is never read past its end
            // when an entry has more fillers than placeholders.
            ASSERT_LT(n, placeholders.size());
            // Because of the post-increment, the message shows the placeholder's 1-based number.
            EXPECT_TRUE(PlaceholderFits(placeholders[n++], f.Kind)) << "placeholder " << n;
            // Slots below 1 do not index Args; they can only name the run counters, as
            // NOFILESFOUND shows below.
            if (ReadsSlot(f.Kind) && f.Slot < 1) {
                EXPECT_TRUE(f.Slot == slDirsSearched || f.Slot == slFilesExamined);
            } else if (ReadsSlot(f.Kind)) {
                ASSERT_LE(f.Slot, 4);
                // Slots run from 1 to 4 and Args from 0, so slot 3 is checked against Args[2].
                EXPECT_TRUE(SlotFits(f.Kind, e.Args[std::size_t(f.Slot - 1)])) << "slot " << f.Slot;
                read[std::size_t(f.Slot - 1)] = true;
            }
        }
        EXPECT_EQ(n, placeholders.size());
        // Every slot the entry declares is used: by the text, or (Presence) by the rule.
        for (std::size_t s = 0; s < 4; ++s) {
            if (e.Args[s] == cArgKind::None)
                continue;
            // A Presence slot is never printed: GroupWhenArg2 looks at the second slot (index 1)
            // and GroupSoundUnlessArg1 at the first (index 0).
            if (e.Args[s] == cArgKind::Presence) {
                EXPECT_TRUE((e.Rule == cShowRule::GroupWhenArg2 && s == 1) ||
                            (e.Rule == cShowRule::GroupSoundUnlessArg1 && s == 0));
            } else {
                EXPECT_TRUE(read[s]) << "slot " << s + 1 << " declared but not read";
            }
        }
    }
}

TEST(MessageCatalogue, PresetsAndDefaultsBelongToTheBox)
{
    for (const auto& e : MessageCatalogue()) {
        SCOPED_TRACE(e.Id);
        // A negative DefaultButton means the entry sets no default and is skipped.
        if (e.DefaultButton >= 0) {
            EXPECT_TRUE(HasButton(e.Buttons, cMsgDlgBtn(e.DefaultButton)));
        }
        if (e.Rule != cShowRule::Always) {
            EXPECT_TRUE(e.Group >= 1 && e.Group <= 4);
        }
        // A preset that stands for an answer is an answer the box can give.
        if (e.TakesAnswer) {
            bool answerable = false;
            // Looks through every button the box shows for one whose result equals the preset.
            for (int b = 0; b < MsgDlgBtnCount; ++b)
                answerable |= HasButton(e.Buttons, cMsgDlgBtn(b)) && ButtonResult(cMsgDlgBtn(b)) == e.Preset;
            EXPECT_TRUE(answerable);
        }
    }
}

TEST(MessageCatalogue, TextsAsTheUserReadsThem)
{
    struct Case
    {
        const char* Id;
        cMessageArgs Args;
        cErrorCode Code;
        const char* Expected;
    };
    // The first argument of CANNOTSHOW picks the wording: 1 gives "directory"/"this", 2 gives
    // "directories"/"these". DIRKEYNOTREAD with ecKeyFileTooShort puts the third argument in
    // ("only 100 bits"), while code 2 gives the wording of the error code instead.
    const Case cases[] = {
        {"CANNOTSHOW",
         {1, "\\A\\"},
         0,
         "The following directory cannot be shown in the tree:\r\r\\A\\\rDo you want Nerolt to remember this "
         "directory?"},
        {"CANNOTSHOW",
         {2, "\\A\\\r\\B\\"},
         0,
         "The following directories cannot be shown in the tree:\r\r\\A\\\r\\B\\\rDo you want Nerolt to "
         "remember these directories?"},
        {"INTEGEROVERFLOW",
         {"C:\\D\\", 1, 1, qint64(5000000000)},
         0,
         "Integer Overflow in directory\r\r  C:\\D\\\r\r1 subdirectory\r1 file\r5,000,000,000 Bytes total "
         "size of files\r\rContinue?"},
        {"RANGEERROR",
         {"C:\\D\\", 2, 0, 0},
         0,
         "Range Error in directory\r\r  C:\\D\\\r\r2 subdirectories\r0 files\r0 Bytes total size of "
         "files\r\rContinue?"},
        {"DIRKEYNOTREAD",
         {256, "C:\\k.key", 100},
         ecKeyFileTooShort,
         "Cannot read the 256 bit key for encryption/decryption from \"C:\\k.key\":\r\rThe file contains "
         "only 100 bits.\r\rRetry?"},
        {"DIRKEYNOTREAD",
         {256, "C:\\k.key"},
         2,
         "Cannot read the 256 bit key for encryption/decryption from \"C:\\k.key\":\r\rError 2 - File not "
         "found.\r\rRetry?"},
        {"BADFILE",
         {"a?b"},
         0,
         "\"a?b\" is not a valid file name.\r\rA file name must not contain any of these characters: "
         "\\/:*?\"<|>\rAlso not allowed are empty file names or one or two dots."},
        {"GENERALERROR", {"Access violation at 100%"}, 0, "Access violation at 100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.Id, c.Args, c.Code), QString::fromUtf8(c.Expected)) << c.Id;
}

TEST(MessageCatalogue, NoDifferencesCountsTheRun)
{
    // The counters are global, so they are cleared before and after to keep other tests from
    // seeing these numbers.
    RunCounters.Clear();
    RunCounters.DirsSearched = 1;
    RunCounters.FilesExamined = 12;
    EXPECT_EQ(Text("NOFILESFOUND"),
              "1 directory pair searched\r12 file pairs examined\r\rNo differences found");
    // 1234 comes out as "1,234" with the plural "pairs", and 1 as the singular "file pair".
    RunCounters.DirsSearched = 1234;
    RunCounters.FilesExamined = 1;
    EXPECT_EQ(Text("NOFILESFOUND"),
              "1,234 directory pairs searched\r1 file pair examined\r\rNo differences found");
    RunCounters.Clear();
}

TEST(MessageCatalogue, LogInUseHintOnlyForSharingViolation)
{
    // Only error 32 adds the hint about the cause; error 5 goes straight from the error line to
    // the question.
    const QString inUse = Text("LOGUNAVAILABLE", {"C:\\log.txt"}, 32);
    EXPECT_TRUE(inUse.startsWith("Cannot write the log to C:\\log.txt:\r\r  Error 32 - File is being used by "
                                 "another process.\r\rThe most probable cause is"));
    EXPECT_TRUE(inUse.endsWith("select another file name for the log.\r\rContinue without log?"));
    EXPECT_EQ(Text("LOGUNAVAILABLE", {"C:\\log.txt"}, 5),
              "Cannot write the log to C:\\log.txt:\r\r  Error 5 - File/directory read-only/hidden/system or "
              "insufficient permissions.\r\rContinue without log?");
}

TEST(MessageCatalogue, RenameFailureNamesTheSideWhenGiven)
{
    // A third argument of true names the source, false the destination, and without it no side is
    // named.
    EXPECT_TRUE(Text("NOTRENAMED", {"a", "b", true}, 5).contains("\r\rin the source to\r\r  b:"));
    EXPECT_TRUE(Text("NOTRENAMED", {"a", "b", false}, 5).contains("\r\rin the destination to\r\r  b:"));
    EXPECT_TRUE(Text("NOTRENAMED", {"a", "b"}, 5).contains("  a\r\rto\r\r  b:"));
}

TEST(MessageCatalogue, UserTextIsInsertedLiterally)
{
    // A name that looks like placeholders, markup and accelerators stays exactly as it is.
    const QString name = QStringLiteral("C:\\%1 %s %d %.0n <b>bold</b> & more\\");
    EXPECT_EQ(Text("DRIVENOTREADY", {name}, 21),
              "Drive " + name + " not ready:\r\rError 21 - Device not ready.\r\rRetry?");
    EXPECT_EQ(Text("WRONGLABEL", {"%s", "%d"}),
              "Label on destination medium is\r\r  %s\r\rbut is supposed to be\r\r  %d.");
    // Substitution is done once: the "%s" that the first value brings in is not filled by the
    // second value, so x replaces the template's second placeholder.
    EXPECT_EQ(FormatOnce("a %s b %s", {"%s", "x"}), "a %s b x");
}
