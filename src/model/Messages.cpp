/*
 * Holds the message machinery used by the model. Typed argument values convert to text, number or
 * Boolean on demand. Templates are filled in one pass, and the title and caption helpers build
 * each box's caption. ShowMessageById looks up a catalogue entry, lets Decide pick sound, beep and
 * visibility from the entry's rule and the profile's problem groups, and plays the sound. It then
 * shows the box built from the entry and returns either the preset or the answer. For that whole
 * time a cQuestionScope flushes the run log and holds the tray Cancel item and the copy timer, and
 * the fixed boxes and invalid-stamp question build on the same UI calls.
 */
#include "model/Messages.h"

#include "model/Help.h"

#include "model/DisplayNames.h"
#include "model/HelpTopics.h"
#include "model/Log.h"
#include "model/MessageCatalogue.h"
#include "model/RunModel.h"
#include "model/Times.h"
#include "model/Ui.h"
#include "platform/NativePath.h"

#include <QFileInfo>

// --- Arguments -----------------------------------------------------------------------------------

QString cMessageArg::Text() const
{
    if (const auto* s = std::get_if<QString>(&Value))
        return *s;
    if (const auto* n = std::get_if<qint64>(&Value))
        return QString::number(*n);
    if (const auto* b = std::get_if<bool>(&Value))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    // An absent slot reads as an empty text.
    return {};
}

qint64 cMessageArg::Number() const
{
    if (const auto* n = std::get_if<qint64>(&Value))
        return *n;
    // A text that is not a whole number gives 0 through toLongLong, for example "12a" gives 0.
    if (const auto* s = std::get_if<QString>(&Value))
        return s->toLongLong();
    if (const auto* b = std::get_if<bool>(&Value))
        return *b ? 1 : 0;
    return 0;
}

bool cMessageArg::Bool() const
{
    if (const auto* b = std::get_if<bool>(&Value))
        return *b;
    // Non-Boolean values fall back to Number, so the text "0" or an absent slot is false and the
    // text "5" is true.
    return Number() != 0;
}

cMessageArgs::cMessageArgs(std::initializer_list<cMessageArg> args)
{
    std::size_t i = 0;
    // Arguments beyond the fourth are dropped; fewer than four leave the trailing slots absent, so
    // the first argument is always slot 1.
    for (const auto& a : args)
        if (i < Slots.size())
            Slots[i++] = a;
}

QString NativeFileName(const QString& path)
{
    // Only a drive-letter path ("C:...") or a path starting with two backslashes goes through
    // ToNativePath; a bare name such as "notepad.exe" or a relative path is returned unchanged.
    const bool modelForm =
        (path.size() >= 2 && path[1] == ':' && path[0].isLetter()) || path.startsWith(QLatin1String("\\\\"));
    return modelForm ? ToNativePath(path) : path;
}

// --- Texts and captions ----------------------------------------------------------------------------

namespace {
// The length of the placeholder that starts at text[i], or 0 when none does.
qsizetype PlaceholderAt(const QString& text, qsizetype i)
{
    // Only these exact sequences count, so "%x" or a lone "%" returns 0 and is copied literally.
    const QStringView rest = QStringView(text).mid(i);
    if (rest.startsWith(u"%s") || rest.startsWith(u"%d"))
        return 2;
    if (rest.startsWith(u"%.0n"))
        return 4;
    return 0;
}
} // namespace

QString FormatOnce(const QString& tmpl, const QStringList& values)
{
    QString text;
    qsizetype next = 0;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const qsizetype n = PlaceholderAt(tmpl, i);
        if (n == 0) {
            text += tmpl[i];
            continue;
        }
        // Values are appended to the output and never rescanned. With the template "a%sb%d" and
        // the single value "%s", the first placeholder yields "%s" and the second finds no value
        // left and yields nothing, giving "a%sb". Surplus values are ignored.
        if (next < values.size())
            text += values[next++];
        // Skips the rest of the placeholder; minus one because the loop's ++i adds the last step.
        i += n - 1;
    }
    return text;
}

QStringList TemplatePlaceholders(const QString& tmpl)
{
    QStringList result;
    for (qsizetype i = 0; i < tmpl.size(); ++i)
        if (const qsizetype n = PlaceholderAt(tmpl, i)) {
            result << tmpl.mid(i, n);
            i += n - 1;
        }
    return result;
}

namespace {
QString& Title()
{
    // Initialized on first use; SetApplicationTitle replaces it for every later caller.
    static QString title = QStringLiteral("Nerolt 7");
    return title;
}
} // namespace

QString ApplicationTitle()
{
    return Title();
}

void SetApplicationTitle(const QString& title)
{
    Title() = title;
}

QString ProfileFilePart(const QString& profileName)
{
    qsizetype cut = -1;
    // cut is the highest position of any of the three separators, or -1 when there is none, so
    // mid(0) returns the whole name. "C:\dir/prof.ini" yields "prof.ini", and "D:x" yields "x".
    for (QChar c : {QChar('\\'), QChar('/'), QChar(':')})
        cut = std::max(cut, profileName.lastIndexOf(c));
    return profileName.mid(cut + 1);
}

QString ProfileCaption(const QString& profileName)
{
    return "Nerolt 7 - " + ProfileFilePart(profileName);
}

int ShowRunBox(cMessageBox& box, const QString& profileName)
{
    // Overwrites any caption the caller set; the third information line is hidden only while the
    // box is up.
    box.Caption = ProfileCaption(profileName);
    Ui().SetInfo3Visible(false);
    const int answer = Ui().ShowMessageBox(box);
    Ui().SetInfo3Visible(true);
    return answer;
}

// --- The catalogue messages ------------------------------------------------------------------------

namespace {
// While a catalogue message is handled, the tray's Cancel item is disabled and the progress window
// stops counting time; both come back when the message is done, also after an exception. The run's log
// is on the disk first: a program ended while a question waits keeps every line before it.
class cQuestionScope
{
public:
    cQuestionScope()
    {
        FlushRunLogQuietly();
        Ui().SetTrayCancelEnabled(false);
        Ui().SetCopyTimerBlocked(true);
    }
    ~cQuestionScope()
    {
        Ui().SetTrayCancelEnabled(true);
        Ui().SetCopyTimerBlocked(false);
    }
    // Copying is deleted so that the tray and timer states are restored exactly once per scope.
    cQuestionScope(const cQuestionScope&) = delete;
    cQuestionScope& operator=(const cQuestionScope&) = delete;
};

struct cDecision
{
    bool Sound = false; // the group's sound
    bool Beep = false;  // the simple beep, whatever the group says
    bool Show = false;
};

cDecision Decide(const cCatalogueEntry& e, const cMessageOptions& o, const cMessageArgs& args)
{
    // Group > 0 is tested first because Group(0) would ask Problem.at for an out-of-range index,
    // which throws.
    const bool groupMessage = e.Group > 0 && o.Group(e.Group).Message;
    switch (e.Rule) {
    case cShowRule::Always:
        return {false, false, true};
    case cShowRule::AlwaysWithGroupSound:
        return {true, false, true};
    case cShowRule::Group:
        return {true, false, groupMessage};
    case cShowRule::GroupWhenArg2:
        if (args[2].IsPresent())
            return {true, false, groupMessage};
        return {false, false, true};
    case cShowRule::GroupSoundUnlessArg1:
        // With argument 1 given, the group's sound is skipped, but the box still follows the
        // group's message option.
        return {!args[1].IsPresent(), false, groupMessage};
    case cShowRule::BatchGroup3:
        // Ignores the entry's group and reads the batch's own options; the sound here is always
        // the plain beep.
        return {false, o.bProblem3Sound, o.bProblem3Message};
    }
    // Reached only by a value outside the listed rules: no sound, no box, and the preset is
    // returned.
    return {};
}
} // namespace

int ShowMessageById(const cMessageOptions& options, const QString& id, const cMessageArgs& args,
                    cErrorCode errorCode)
{
    const cCatalogueEntry* entry = FindMessage(id);
    // Returning before the scope is made means an unknown identifier neither flushes the log nor
    // touches the tray or timer.
    if (!entry)
        return 0;

    cQuestionScope scope;
    // The preset stays the result unless a box is shown to a user and the entry takes its answer.
    int result = entry->Preset;
    const cDecision d = Decide(*entry, options, args);
    if (d.Sound) {
        const cProblemGroup& g = options.Group(entry->Group);
        PlayEventSound(options, g.Sound, g.Beep, g.File);
    }
    if (d.Beep)
        Ui().Beep();
    if (Ui().Unseen()) {
        // Nobody can answer: the preset answer, as with the message switched off; the text is still told
        // (a run whose log cannot be written has no other place to say so), except a notice the user
        // switched off ("No differences found"): a run that went well says nothing.
        if (d.Show || entry->Type != mtInformation || entry->Rule == cShowRule::BatchGroup3)
            Ui().ShowMessageBox(BuildMessageBox(*entry, options, args, errorCode));
    } else if (d.Show) {
        // Without TakesAnswer the box is still shown, but the preset is returned whatever button
        // is pressed.
        const int answer = Ui().ShowMessageBox(BuildMessageBox(*entry, options, args, errorCode));
        if (entry->TakesAnswer)
            result = answer;
    }
    return result;
}

// --- Sounds ----------------------------------------------------------------------------------------

void PlayEventSound(const cMessageOptions& options, bool sound, bool beep, const QString& fileName)
{
    try {
        // Expansion runs even when the sound is off, and any exception it throws is swallowed by
        // the catch below.
        const QString expanded = options.Expand(fileName);
        if (!sound)
            return;
        // Beep wins over the file, so a group with both Beep and a file set only beeps.
        if (beep) {
            Ui().Beep();
            return;
        }
        if (expanded.isEmpty())
            return;
        const QString native = ShippedFilePath(NativeFileName(expanded));
        // A missing file, or a path naming a directory, plays nothing.
        if (!QFileInfo(native).isFile())
            return;
        Ui().PlaySoundFile(native, options.SyncSounds);
        Ui().ProcessMessages();
    } catch (...) {
        // A sound that cannot be played is not worth stopping anything for.
    }
}

// --- Invalid time stamps ---------------------------------------------------------------------------

int AskInvalidStamp(const cMessageOptions& options, const QString& dir, const QString& name, FileTime stamp,
                    const cInvalidStampTarget& target)
{
    // Plain concatenation: dir must already end with its separator, as in "C:\a\" plus "b.txt".
    const QString path = dir + name;
    // The log gets the one-line stamp form, the box the other form; the log line is written before
    // the question is asked.
    if (target.Log)
        target.Log(path, SystemTimeToText(FileTimeToSystemTime(stamp), false));

    Ui().SetInfo3Visible(false);
    const int answer = ShowMessageById(
        options, "INVALIDSTAMP1", {DisplayName(path), SystemTimeToText(FileTimeToSystemTime(stamp), true)});
    Ui().SetInfo3Visible(true);
    // Counted whatever the answer, including Cancel.
    ++RunCounters.Errors;

    if (answer == mrYes) {
        // Without a contains callback the name counts as unknown; the dirty and altered flags are
        // set only when the name is actually added.
        const bool known = target.ExcludeFilesContains && target.ExcludeFilesContains(name);
        if (!known && target.ExcludeFilesAdd) {
            target.ExcludeFilesAdd(name);
            if (target.IsDirty)
                *target.IsDirty = true;
            if (target.SourceAltered)
                *target.SourceAltered = true;
        }
    }
    // Cancel cancels the run; no answer takes back a cancel that was already set.
    if (answer == mrCancel)
        Canceled = true;
    return answer;
}

// --- Fixed boxes -----------------------------------------------------------------------------------

void ReportRoutineError(const QString& exceptionMessage, const QString& routine)
{
    cMessageBox box;
    box.Id = QStringLiteral("ReportRoutineError");
    box.Caption = ApplicationTitle();
    // FormatOnce keeps an exception message containing "%s" literal; "\r\r" leaves an empty line
    // before the second sentence.
    box.Text = FormatOnce("Error \"%s\" occurred in routine %s!\r\rPlease contact the manufacturer. Contact "
                          "information is available via the Help button.",
                          {exceptionMessage, routine});
    box.Type = mtError;
    box.Buttons = mbOKHelp;
    box.HelpTopic = htContact;
    Ui().ShowMessageBox(box);
}

void ReportRoutineError(const std::exception& e, const QString& routine)
{
    // what() is decoded as local 8-bit text.
    ReportRoutineError(QString::fromLocal8Bit(e.what()), routine);
}

void ShowInformation(const QString& id, const QString& caption, const QString& text)
{
    cMessageBox box;
    box.Id = id;
    box.Caption = caption;
    box.Text = text;
    box.Type = mtInformation;
    box.Buttons = mbOKOnly;
    Ui().ShowMessageBox(box);
}

void ShowNoPrinterMessage(const QString& caption)
{
    ShowInformation(QStringLiteral("ShowNoPrinterMessage"), caption, QStringLiteral("No printer installed."));
}
