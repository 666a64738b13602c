/*
 * Holds the program's fixed table of message boxes and turns one entry plus its arguments into a
 * ready cMessageBox. FindMessage finds an entry by identifier; BuildMessageBox then copies its
 * type, buttons, default button, help topic and preset answer, and builds the caption and the
 * text. The text comes from the entry's template and its fillers. Each filler that is not of kind
 * None becomes one string, taken from an argument slot, a run counter, the error code or a fixed
 * pair of words, and the strings go to FormatOnce in filler order. The run counters are read from
 * the shared RunCounters when the text is built, not when the message is raised.
 */
#include "model/MessageCatalogue.h"

#include "model/ErrorText.h"
#include "model/RunModel.h"

#include <QLocale>

namespace {

// Short forms for the table below.
constexpr cFiller T(int slot)
{
    // Filler makers, each naming a fill kind and the argument slot it reads. The table numbers
    // argument slots from 1, and slot 0, used by CodeText and WhenCode, reads no argument.
    return {cFillKind::Text, slot};
}
constexpr cFiller I(int slot)
{
    return {cFillKind::Int, slot};
}
constexpr cFiller N(int slot)
{
    return {cFillKind::Number, slot};
}
constexpr cFiller Choose(int slot, const char* one, const char* other)
{
    // Picks One when the slot's number is exactly 1 and Other for any other value, 0 included:
    // CANNOTSHOW with argument 1 at 1 reads "directory", and at 0 or 3 it reads "directories".
    return {cFillKind::Choose, slot, one, other};
}
constexpr cFiller IfTrue(int slot, const char* whenTrue, const char* whenFalse)
{
    // A slot that holds no value gives empty text, so NOTRENAMED without argument 3 names neither
    // source nor destination and reads just "Cannot rename A to B".
    return {cFillKind::IfTrue, slot, whenTrue, whenFalse};
}
constexpr cFiller CodeText()
{
    // Reads no slot; its text comes from the error code handed to BuildMessageText, worded
    // according to the dirAes flag.
    return {cFillKind::CodeText};
}
constexpr cFiller WhenCode(cErrorCode code, const char* text)
{
    // Gives the fixed text only when the error code equals code and empty text otherwise, so
    // LOGUNAVAILABLE shows LogInUseHint only for ec::SharingViolation.
    return {cFillKind::WhenCode, 0, text, "", code};
}
constexpr cFiller KeyBitsOrCode(int slot)
{
    // Gives the key's bit count from the slot when the code is ecKeyFileTooShort, and the code's
    // text otherwise; see Fill.
    return {cFillKind::KeyBitsOrCode, slot};
}

using A = std::array<cArgKind, 4>;
// Argument kinds of an entry, up to four; positions not listed are zero-initialized.
constexpr A NoArgs{};
constexpr A Text1{cArgKind::Text};
// A text argument followed by a presence argument 2, which is the argument that the GroupWhenArg2
// rule used by BAD_NAME names.
constexpr A Text1Given2{cArgKind::Text, cArgKind::Presence};
constexpr A Text2{cArgKind::Text, cArgKind::Text};
constexpr A Int2{cArgKind::Int32, cArgKind::Int32};
// A directory path, two 32-bit counts and a 64-bit total, read by the INTEGEROVERFLOW and
// RANGEERROR fillers as T(1), I(2), I(3) and N(4).
constexpr A DirCounts{cArgKind::Text, cArgKind::Int32, cArgKind::Int32, cArgKind::Int64};

constexpr auto Always = cShowRule::Always;
constexpr auto ByGroup = cShowRule::Group;
constexpr auto ByGroupFromRun = cShowRule::GroupWhenArg2;
constexpr auto App = cCaptionKind::ApplicationTitle;
constexpr auto Prof = cCaptionKind::Profile;
// Marks an entry without a default button of its own; BuildMessageBox stores a button only for
// values of 0 or more.
constexpr int NoDefault = -1;

// The table reads best one message to a few lines, which the formatter would undo.
// clang-format off

// The texts of a bad name, shared by the dialogs (always shown) and the run (problem group 3).
#define BAD_NAME(id, text) \
    {id, ByGroupFromRun, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, App, Text1Given2, text, {T(1)}}
// The twin of BAD_NAME for a name that passes: shown under the Always rule with group 0, as an
// information box with OK and Help whose single filler puts argument 1 into the %s.
#define GOOD_NAME(id, topic, text) \
    {id, Always, 0, mrOk, false, mtInformation, mbOKHelp, NoDefault, topic, App, Text1, text, {T(1)}}

// WhenCode inserts this into LOGUNAVAILABLE's text. Its trailing double line break keeps a blank
// line before "Continue without log?", and when the hint is left out the question follows the
// error text directly.
const char* const LogInUseHint =
    "The most probable cause is that another copy of Nerolt is currently running and using the same log "
    "file.\r\rIf you need the log, please wait until that copy has finished its run, or go to "
    "Configuration | Log and select another file name for the log.\r\r";

// Each entry gives, in order: the identifier, the show rule, the problem group, the preset answer,
// a flag, the box type, the buttons, the default button (NoDefault or a button number), the help
// topic (nullptr means the identifier is used), the caption kind, the argument kinds, the
// template, and the fillers. FindMessage returns the first entry with a given identifier, so a
// repeated identifier would hide the later entry.
const cCatalogueEntry Catalogue[] = {
    {"MISSINGSPECS", Always, 0, mrOk, false, mtError, mbOKHelp, NoDefault, "Terms", App, NoArgs,
     "Please check your specifications in the fields marked red.", {}},
    GOOD_NAME("GOODDRIVE", "Terms", "\"%s\" is a valid drive name."),
    BAD_NAME("BADDRIVE",
             "\"%s\" is not a valid drive name.\r\rA drive name is either a letter plus a colon or a UNC name "
             "of the form \\\\Computer\\Share without a trailing backslash (further levels are allowed, e.g. "
             "\\\\Computer\\Share\\Data). It must not contain any of these characters: /:*?\"<|>"),
    GOOD_NAME("GOODDIRECTORY", "Terms", "\"%s\" is a valid directory name."),
    BAD_NAME("BADDIRECTORY", "\"%s\" is not a valid directory name.\r\rA directory name starts and ends with a "
                             "backslash. It must not contain any of these characters: /:*?\"<|>"),
    GOOD_NAME("GOODPATH", "Terms", "\"%s\" is a valid path name."),
    BAD_NAME("BADPATH", "\"%s\" is not a valid path name.\r\rA path name consists of a drive and a directory."),
    GOOD_NAME("GOODFILE", "Terms", "\"%s\" is a valid file name."),
    BAD_NAME("BADFILE", "\"%s\" is not a valid file name.\r\rA file name must not contain any of these "
                        "characters: \\/:*?\"<|>\rAlso not allowed are empty file names or one or two dots."),
    GOOD_NAME("GOODFILEWITHWILDCARDS", "Terms", "\"%s\" is a valid file name with wildcards."),
    BAD_NAME("BADFILEWITHWILDCARDS",
             "\"%s\" is not a valid file name with wildcards.\r\rA file name with wildcards must not contain "
             "any of these characters: \\/:\"<|>\rAlso not allowed are empty file names or one or two dots."),
    GOOD_NAME("GOODPROFILE", "Profile", "\"%s\" is a valid profile name."),
    BAD_NAME("BADPROFILE", "\"%s\" is not a valid profile name.\r\rA profile name must end in \".nrp\" and must "
                           "not contain any of these characters: \\/:*?\"<|>"),
    {"CANNOTSHOW", Always, 0, mrNo, true, mtConfirmation, mbYesNoHelp, NoDefault, "Express", App,
     A{cArgKind::Int32, cArgKind::Text},
     "The following %s cannot be shown in the tree:\r\r%s\rDo you want Nerolt to remember %s?",
     {Choose(1, "directory", "directories"), T(2), Choose(1, "this directory", "these directories")}},
    {"FILEEXISTS", Always, 0, mrNo, true, mtConfirmation, mbYesNoHelp, NoDefault, "Profile", App, NoArgs,
     "A profile with this name already exists. Do you want to overwrite it?", {}},
    {"TOPTWELVEFULL", Always, 0, mrOk, false, mtError, mbOKHelp, NoDefault, "Top12", App, NoArgs,
     "Your profile cannot be put into the Top 12 because all slots are occupied.", {}},
    {"NOLOGSPECIFIED", ByGroup, 3, mrYes, true, mtError, mbYesNoHelp, NoDefault, nullptr, Prof, NoArgs,
     "No log file specified.\r\rContinue without log?", {}},
    {"LOGUNAVAILABLE", ByGroup, 3, mrYes, true, mtError, mbYesNoHelp, NoDefault, nullptr, Prof, Text1,
     "Cannot write the log to %s:\r\r  %s\r\r%sContinue without log?",
     {T(1), CodeText(), WhenCode(ec::SharingViolation, LogInUseHint)}},
    {"LOGCUTFAILED", cShowRule::AlwaysWithGroupSound, 3, mrOk, false, mtError, mbOKHelp, NoDefault, "Log", Prof,
     A{cArgKind::Int32}, "Cannot cut the log:\r\r  %s\r\rin run %d.", {CodeText(), I(1)}},
    {"DIRNOZLIBMARKER", ByGroup, 3, mrYes, true, mtError, mbYesNoHelp, NoDefault, nullptr, Prof, Text1,
     "The file\r\r  %s\r\ris ignored. It was not compressed by Nerolt. Please check your settings for the "
     "destination.\r\rContinue?",
     {T(1)}},
    {"DIRZLIBFAILED", ByGroup, 3, mrYes, true, mtError, mbYesNoHelp, NoDefault, nullptr, Prof, Text1,
     "The file\r\r  %s\r\ris ignored. Cannot read its uncompressed size:\r\r  %s\r\rContinue?",
     {T(1), CodeText()}},
    {"DIRKEYNOTREAD", ByGroup, 3, mrNo, true, mtError, mbYesNoHelp, NoDefault, nullptr, App,
     A{cArgKind::Int32, cArgKind::Text, cArgKind::Int32},
     "Cannot read the %d bit key for encryption/decryption from \"%s\":\r\r%s\r\rRetry?",
     {I(1), T(2), KeyBitsOrCode(3)}},
    {"LOGINFAILED", cShowRule::GroupSoundUnlessArg1, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, Prof,
     A{cArgKind::Presence}, "Error logging in:\r\r%s", {CodeText()}},
    {"NOTHINGTODO", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, Prof, NoArgs,
     "Nothing to do.\rYou must select at least 1 directory and 1 file or file type to search.", {}},
    {"BATCHEMPTY", cShowRule::BatchGroup3, 3, mrOk, false, mtInformation, mbOKHelp, NoDefault, "BatchProfiles",
     App, NoArgs, "This batch file contains no profiles.", {}},
    {"IDENTICAL", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, Prof, NoArgs,
     "Source and destination are identical.", {}},
    {"OVERLAP", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, Prof, NoArgs,
     "Source and destination overlap.", {}},
    {"DRIVENOTREADY", ByGroup, 3, mrNo, true, mtError, mbYesNoHelp, NoDefault, nullptr, Prof, Text1,
     "Drive %s not ready:\r\r%s\r\rRetry?", {T(1), CodeText()}},
    {"LABELNOTFOUND", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, Prof, Text1,
     "No storage medium found with label \"%s\".", {T(1)}},
    {"WRONGLABEL", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, Prof, Text2,
     "Label on destination medium is\r\r  %s\r\rbut is supposed to be\r\r  %s.", {T(1), T(2)}},
    {"MIDNIGHT", ByGroup, 3, mrNo, true, mtConfirmation, mbYesNoHelp, NoDefault, nullptr, Prof, NoArgs,
     "It is past midnight.\r\rDo you want Nerolt to act as if it still were yesterday?", {}},
    {"SHORTENPATHSWRONG", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, "Directories", Prof, Text2,
     "Please check your settings under Options | \"General Options\" | Directories | \"Shorten paths\":\r\r  "
     "%s\r\rdoes not start with\r\r  %s\r\rand therefore cannot be shortened.",
     {T(1), T(2)}},
    {"DIRECTORYCOUNTNOTMATCHED", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, nullptr, Prof, Int2,
     "The calculated numbers of directories in source and destination do not match: %d vs %d.", {I(1), I(2)}},
    // Argument 2 is the stamp written one field per line (SystemTimeToText).
    {"INVALIDSTAMP1", ByGroup, 3, mrYes, true, mtError, mbYesNoCancelHelp, NoDefault, nullptr, Prof, Text2,
     "The file\r\r  %s\r\rhas an invalid date-time stamp:\r\r%s\rDo you want to exclude this file from the "
     "source?",
     {T(1), T(2)}},
    {"DRIVEDEAD", ByGroup, 3, mrOk, true, mtError, mbOKHelp, NoDefault, nullptr, Prof, Text1,
     "Drive %s not reachable any more:\r\r%s\r\rThe search results may be invalid, therefore the run is "
     "canceled.",
     {T(1), CodeText()}},
    {"NOFILESFOUND", ByGroup, 1, mrOk, false, mtInformation, mbOKHelp, NoDefault, nullptr, Prof, NoArgs,
     "%.0n directory pair%s searched\r%.0n file pair%s examined\r\rNo differences found",
     {N(slDirsSearched), Choose(slDirsSearched, "", "s"), N(slFilesExamined), Choose(slFilesExamined, "", "s")}},
    {"UNICODEMAIL", Always, 0, mrOk, false, mtError, mbOKHelp, NoDefault, "Log", Prof, NoArgs,
     "The e-mail specifications should not contain Unicode characters.", {}},
    {"PERCENTAGE", ByGroup, 3, mrNo, true, mtWarning, mbYesNoHelp, mbNo, nullptr, Prof, Int2,
     "%d percent of %d files found are to be deleted.\r\rContinue?", {I(1), I(2)}},
    {"NOTENOUGHSPACE", ByGroup, 2, mrYes, true, mtWarning, mbYesNoHelp, NoDefault, nullptr, Prof, Text2,
     "Drive %s lacks %s MB of storage space.\r\rReread free space and continue?", {T(1), T(2)}},
    {"CURRENTFOLDERNOTFOUND", ByGroup, 3, mrOk, false, mtError, mbOKHelp, NoDefault, "Interruption", Prof,
     NoArgs, "Cannot find the current folder, continuing with the next file.", {}},
    {"DIRNOTRETRIEVED", Always, 0, mrOk, true, mtError, mbOKHelp, NoDefault, nullptr, Prof, Text1,
     "Cannot retrieve file\r\r  %s\r\rfrom compression/encryption:\r\r%s", {T(1), CodeText()}},
    {"DORENAME", Always, 0, mrNo, true, mtConfirmation, mbYesNoHelp, NoDefault, "List", Prof, Text2,
     "The file\r\r  %s\r\rwill be renamed to\r\r  %s.\r\rContinue?", {T(1), T(2)}},
    {"NOTRENAMED", Always, 0, mrOk, true, mtError, mbOKOnly, NoDefault, "List", Prof,
     A{cArgKind::Text, cArgKind::Text, cArgKind::Bool}, "Cannot rename\r\r  %s\r\r%sto\r\r  %s:\r\r%s",
     {T(1), IfTrue(3, "in the source ", "in the destination "), T(2), CodeText()}},
    {"STAMPSNOTCOPIED", ByGroup, 4, mrNo, true, mtError, mbYesNoCancelHelp, NoDefault, nullptr, Prof, Text2,
     "Error transferring date-time stamps:\r\r  %s\r\rto:\r\r  %s\r\r%s\r\rRetry?", {T(1), T(2), CodeText()}},
    {"PROPERTIESNOTCOPIED", ByGroup, 4, mrNo, true, mtError, mbYesNoCancelHelp, NoDefault, nullptr, Prof, Text2,
     "Error transferring properties:\r\r  %s\r\rto:\r\r  %s\r\r%s\r\rRetry?", {T(1), T(2), CodeText()}},
    {"ATTRIBUTESNOTCOPIED", ByGroup, 4, mrNo, true, mtError, mbYesNoCancelHelp, NoDefault, nullptr, Prof, Text2,
     "Error transferring attributes:\r\r  %s\r\rto:\r\r  %s\r\r%s\r\rRetry?", {T(1), T(2), CodeText()}},
    {"INTEGEROVERFLOW", ByGroup, 3, mrYes, true, mtError, mbYesNoHelp, NoDefault, nullptr, Prof, DirCounts,
     "Integer Overflow in directory\r\r  %s\r\r%d subdirector%s\r%d file%s\r%s Bytes total size of "
     "files\r\rContinue?",
     {T(1), I(2), Choose(2, "y", "ies"), I(3), Choose(3, "", "s"), N(4)}},
    {"RANGEERROR", ByGroup, 3, mrYes, true, mtError, mbYesNoHelp, NoDefault, nullptr, Prof, DirCounts,
     "Range Error in directory\r\r  %s\r\r%d subdirector%s\r%d file%s\r%s Bytes total size of files\r\rContinue?",
     {T(1), I(2), Choose(2, "y", "ies"), I(3), Choose(3, "", "s"), N(4)}},
    {"BATCHCANCELED", ByGroup, 3, mrNo, true, mtConfirmation, mbYesNoHelp, mbNo, "BatchProfiles", App, NoArgs,
     "Do you want to cancel the whole batch file?", {}},
    {"GENERALERROR", ByGroup, 3, mrOk, false, mtError, mbCancelHelp, NoDefault, "GENERALERROR", App, Text1, "%s",
     {T(1)}},
};

#undef BAD_NAME
#undef GOOD_NAME

// clang-format on

// The value of a slot: an argument, or a run counter.
cMessageArg Slot(const cMessageArgs& args, int slot)
{
    // Two reserved slot numbers, slDirsSearched and slFilesExamined, read the live run counters
    // instead of the arguments. NOFILESFOUND uses them, so its counts need no arguments. Any other
    // slot indexes args directly.
    switch (slot) {
    case slDirsSearched:
        return RunCounters.DirsSearched;
    case slFilesExamined:
        return RunCounters.FilesExamined;
    default:
        return args[slot];
    }
}

QString Fill(const cFiller& f, const cMessageArgs& args, cErrorCode code, bool dirAes)
{
    // A filler with slot 0 gets a default-constructed value; only the kinds that ignore the value
    // (CodeText and WhenCode) are given slot 0 in the table.
    const cMessageArg value = f.Slot == 0 ? cMessageArg() : Slot(args, f.Slot);
    switch (f.Kind) {
    case cFillKind::None:
        return {};
    case cFillKind::Text:
        return value.Text();
    case cFillKind::Int:
        return QString::number(value.Number());
    case cFillKind::Number:
        return QLocale().toString(value.Number());
    case cFillKind::Choose:
        return QString::fromUtf8(value.Number() == 1 ? f.One : f.Other);
    case cFillKind::IfTrue:
        // Checked before Bool() so that an argument left out yields empty text rather than either
        // word.
        if (!value.IsPresent())
            return {};
        return QString::fromUtf8(value.Bool() ? f.One : f.Other);
    case cFillKind::CodeText:
        return ErrorCodeToText(code, dirAes);
    case cFillKind::WhenCode:
        return code == f.Code ? QString::fromUtf8(f.One) : QString();
    case cFillKind::KeyBitsOrCode:
        if (code == ecKeyFileTooShort)
            return QStringLiteral("The file contains only %1 bits.").arg(value.Number());
        return ErrorCodeToText(code, dirAes);
    }
    // Reached only for a Kind value outside the enumerators handled by the switch.
    return {};
}

} // namespace

std::span<const cCatalogueEntry> MessageCatalogue()
{
    // The table is a static array, so the span stays valid for the life of the program.
    return Catalogue;
}

const cCatalogueEntry* FindMessage(const QString& id)
{
    // A linear search with an exact, case-sensitive match on the identifier. An unknown identifier
    // returns nullptr, which the caller has to check before using the result.
    for (const auto& e : Catalogue)
        if (id == QLatin1String(e.Id))
            return &e;
    return nullptr;
}

QString BuildMessageText(const cCatalogueEntry& entry, const cMessageArgs& args, cErrorCode errorCode,
                         bool dirAes)
{
    QStringList values;
    // Fillers of kind None are skipped, so they add no entry to the value list that FormatOnce
    // receives.
    for (const cFiller& f : entry.Fillers)
        if (f.Kind != cFillKind::None)
            values << Fill(f, args, errorCode, dirAes);
    return FormatOnce(QString::fromUtf8(entry.Template), values);
}

cMessageBox BuildMessageBox(const cCatalogueEntry& entry, const cMessageOptions& options,
                            const cMessageArgs& args, cErrorCode errorCode)
{
    cMessageBox box;
    box.Id = QString::fromLatin1(entry.Id);
    // A Profile caption is built from options.ProfileName; every other caption kind gets the
    // application title.
    box.Caption =
        entry.Caption == cCaptionKind::Profile ? ProfileCaption(options.ProfileName) : ApplicationTitle();
    // DirAes only affects the wording of the error code's text, through the CodeText and
    // KeyBitsOrCode fillers.
    box.Text = BuildMessageText(entry, args, errorCode, options.DirAes);
    box.Type = entry.Type;
    box.Buttons = entry.Buttons;
    // With NoDefault the box's DefaultButton stays empty and the usual rule applies: for
    // mbYesNoHelp that rule picks Yes. PERCENTAGE and BATCHCANCELED store mbNo (1) instead, so No
    // is their default.
    if (entry.DefaultButton >= 0)
        box.DefaultButton = cMsgDlgBtn(entry.DefaultButton);
    // Without a help topic of its own, the box uses its identifier as the topic: DRIVENOTREADY
    // opens the topic "DRIVENOTREADY".
    box.HelpTopic = entry.HelpTopic ? QString::fromLatin1(entry.HelpTopic) : box.Id;
    box.Preset = entry.Preset;
    return box;
}
