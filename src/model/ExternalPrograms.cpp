/*
 * Starts other programs and shows folders for the model: programs and documents go through
 * Launcher(), error boxes through Ui(), and folders through the freedesktop FileManager1 service
 * over D-Bus when the configured directory program is the shipped "Explorer.exe". Parameter texts
 * are split into arguments before values are put in, so a value never adds or splits arguments.
 * ExecuteProgram, OpenDocument and OpenWithAssociation report a failed start in an error box, and
 * a missing association is worded by what is missing rather than by a bare code. ShowDirectory and
 * ShowTwoDirectories check the paths, climb to the deepest existing directory and hand it to
 * RunDirectoryProgram.
 */
#include "model/ExternalPrograms.h"

#include "model/ErrorText.h"
#include "model/Names.h"
#include "model/Strings.h"
#include "model/Ui.h"
#include "platform/DBus.h"
#include "platform/Launch.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// A backslash separates names and a colon ends a drive, so either ends the folder part of a model
// path.
bool IsDelimiter(QChar c)
{
    return c == '\\' || c == ':';
}

// Without its trailing backslash, except for a drive root ("C:\" stays).
QString WithoutTrailingBackslash(QString s)
{
    return RemoveTrailingBackslash(s, true);
}

// The folder part of a path: up to its last delimiter, without that backslash unless it follows a
// delimiter ("C:\A\B" -> "C:\A", "C:\A" -> "C:\").
QString ExtractFileDir(const QString& s)
{
    // Walks back to the last delimiter. For "C:\A\B" it stops at index 4, and since s[3] is 'A'
    // that backslash is dropped, giving "C:\A"; for "C:\A" it stops at index 2, s[1] is ':', so
    // the backslash stays and "C:\" results. A path with no delimiter gives an empty text.
    qsizetype i = s.size() - 1;
    while (i >= 0 && !IsDelimiter(s[i]))
        --i;
    if (i < 0)
        return {};
    if (i > 0 && s[i] == '\\' && !IsDelimiter(s[i - 1]))
        --i;
    return s.left(i + 1);
}

QString Quoted(QString s)
{
    return AddQuotes(s);
}

// Each end loses one quote on its own, so an unbalanced opening quote is removed as well.
QString Unquoted(QString s)
{
    if (s.startsWith('"'))
        s.remove(0, 1);
    if (s.endsWith('"'))
        s.chop(1);
    return s;
}

void ShowError(const QString& id, const QString& caption, const QString& text, cMsgDlgButtons buttons,
               const QString& helpTopic)
{
    cMessageBox box;
    box.Id = id;
    box.Caption = caption;
    box.Text = text;
    box.Type = mtError;
    // Without a topic there is no Help button: the help's own failures must not lead back to the help.
    box.Buttons = helpTopic.isEmpty() ? buttons & ~ButtonBit(mbHelp) : buttons;
    box.HelpTopic = helpTopic;
    Ui().ShowMessageBox(box);
}

// The directory program as shipped names the file manager of another system: here it stands for the
// desktop's own file manager.
bool IsShippedDirectoryProgram(const QString& program)
{
    // Trimmed and unquoted first, so " "explorer.exe" " also counts; a path before the name or
    // arguments after it do not.
    return Unquoted(program.trimmed()).compare(QLatin1String("Explorer.exe"), Qt::CaseInsensitive) == 0;
}

// Shows the folders in the desktop's file manager (the freedesktop FileManager1 service), or, when no
// such service answers, opens each with the default application for folders.
void ShowFoldersOnDesktop(const QString& caption, const QStringList& dirs)
{
    // The folders go as percent-encoded file URIs of their native names; the empty second argument
    // of ShowFolders is its startup id.
    QStringList uris;
    for (const QString& dir : dirs)
        uris << QUrl::fromLocalFile(NativeFileName(dir)).toString(QUrl::FullyEncoded);
    const cDBusCall call{cBus::Session,
                         QStringLiteral("org.freedesktop.FileManager1"),
                         QStringLiteral("/org/freedesktop/FileManager1"),
                         QStringLiteral("org.freedesktop.FileManager1"),
                         QStringLiteral("ShowFolders"),
                         {uris, QString()}};
    // When the call fails, each folder is opened with its default application instead, and each
    // failure there shows its own box under Caption.
    if (DBus().Call(call).Ok)
        return;
    for (const QString& dir : dirs)
        OpenDocument(caption, QString(), dir, QString(), false);
}

// Runs the directory program with the directories put into pShowB's placeholders.
void RunDirectoryProgram(const cMessageOptions& o, const QString& caption, const QString& dir1,
                         const QString& dir2)
{
    // pShowA may hold variables, so the test for the shipped program is made on its expanded form.
    const QString program = o.Expand(o.pShowA);
    if (IsShippedDirectoryProgram(program)) {
        QStringList dirs;
        // Only the given directories are passed: ShowDirectory leaves dir2 empty.
        for (const QString& dir : {dir1, dir2})
            if (!dir.isEmpty())
                dirs << dir;
        ShowFoldersOnDesktop(caption, dirs);
        return;
    }
    // An empty directory stays an empty value so that %2 still means the second directory;
    // BuildArguments then drops an argument that held only that placeholder.
    const QStringList values{dir1.isEmpty() ? QString() : NativeFileName(dir1),
                             dir2.isEmpty() ? QString() : NativeFileName(dir2)};
    ExecuteProgram(caption, QString(), program, BuildArguments(o.pShowB, values), QString(), false);
}

} // namespace

// --- Arguments -----------------------------------------------------------------------------------

QStringList SplitParameters(const QString& text)
{
    // A quote toggles grouping and marks an argument as started, so "" gives one empty argument
    // while a run of blanks gives none. Example: a "b c" "" yields a, then b c, then an empty
    // argument; x"y z" yields xy z.
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (const QChar c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (c.isSpace() && !inQuotes) {
            if (started)
                args << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        args << current;
    return args;
}

cCommandLine SplitCommand(const QString& entry, const std::function<QString(const QString&)>& expand)
{
    // Only the first "?" splits, so later ones stay in the arguments; the program is trimmed after
    // it is expanded, the arguments are not.
    const qsizetype mark = entry.indexOf(u'?');
    cCommandLine c;
    c.Program = expand(mark < 0 ? entry : entry.left(mark)).trimmed();
    if (mark >= 0)
        for (const QString& argument : SplitParameters(entry.mid(mark + 1)))
            c.Arguments << expand(argument);
    return c;
}

QStringList BuildArguments(const QString& parameters, const QStringList& values)
{
    QStringList args;
    for (const QString& part : SplitParameters(parameters)) {
        QString arg;
        bool replaced = false;
        for (qsizetype i = 0; i < part.size(); ++i) {
            // A "%" followed by a digit from 1 to values.size() takes that value and skips the
            // digit; "%0", a digit past the list or a "%" at the end stay literal. Example: with
            // values {"/a b"}, "--dir=%1" gives "--dir=/a b" as one argument, and "%2" stays "%2".
            const int n = i + 1 < part.size() && part[i] == '%' ? part[i + 1].digitValue() : -1;
            if (n >= 1 && n <= values.size()) {
                arg += values[n - 1];
                replaced = true;
                ++i;
            } else {
                arg += part[i];
            }
        }
        // An empty result keeps its place only when nothing was replaced in it: a typed ""
        // survives, "%2" with an empty second value is dropped.
        if (!arg.isEmpty() || !replaced)
            args << arg;
    }
    return args;
}

QString ArgumentsText(const QStringList& arguments)
{
    QStringList shown;
    for (const QString& a : arguments) {
        // For display only: quotes inside an argument are not escaped.
        const bool quote = a.isEmpty() || a.contains(' ') || a.contains('\t') || a.contains('"');
        shown << (quote ? '"' + a + '"' : a);
    }
    return shown.join(' ');
}

// --- Starting programs ---------------------------------------------------------------------------

namespace {

// Target is the native file or folder that was to be opened: when no application is set up for it,
// the box says what is missing instead of the bare code.
int ReportStartFailure(cErrorCode code, const QString& caption, const QString& what, const QString& command,
                       const QStringList& arguments, const QString& helpTopic, bool silent,
                       const QString& target = QString(), QString* why = nullptr)
{
    // Code 0 is success: no box, and *why is left as it was.
    if (code == 0)
        return 0;
    // The no-application wording needs a target; a program started directly passes an empty target
    // and always gets the code's text.
    const QString reason =
        code == LaunchNoAssociation && !target.isEmpty() ? NoApplicationText(target) : ErrorCodeToText(code);
    if (why)
        *why = reason;
    // The reason is handed back even when silent, so a caller can word the failure itself.
    if (!silent)
        ShowError(QStringLiteral("ExecuteProgram"), caption,
                  FormatOnce("Cannot execute%s:\r\rCommand:\t%s\rParameters:\t%s\r\r%s",
                             {what.isEmpty() ? QString() : ' ' + what, command, ArgumentsText(arguments), reason}),
                  mbOKHelp, helpTopic);
    return -1;
}

} // namespace

int ExecuteProgram(const QString& caption, const QString& what, const QString& command,
                   const QStringList& arguments, const QString& helpTopic, bool silent, QString* reason)
{
    // A configured command may carry quotes; they are dropped before the name is made native.
    const QString native = NativeFileName(Unquoted(command));
    const QFileInfo target(native);
    cErrorCode code;
    QString opened;
    // An existing folder, or an existing file that is not executable, named by a path containing
    // "/" is opened with its default application, and the arguments are not used. Anything else, a
    // bare program name included, is started directly with the arguments.
    if (native.contains('/') && target.exists() && (target.isDir() || !target.isExecutable())) {
        opened = native;
        code = Launcher().OpenDefault(native); // a folder or a document: open it, as the shell does
    } else {
        code = Launcher().StartDetached(native, arguments);
    }
    // opened stays empty for a started program, so only an opened folder or document can get the
    // no-application wording.
    return ReportStartFailure(code, caption, what, command, arguments, helpTopic, silent, opened, reason);
}

int OpenDocument(const QString& caption, const QString& what, const QString& fileName,
                 const QString& helpTopic, bool silent)
{
    // Always opened, never run; the native name is the target of the no-application wording, while
    // the box shows fileName as it was given.
    const QString native = NativeFileName(Unquoted(fileName));
    const cErrorCode code = Launcher().OpenDefault(native);
    return ReportStartFailure(code, caption, what, fileName, {}, helpTopic, silent, native);
}

void OpenWebAddress(const QString& address)
{
    const QString url = address.contains(QLatin1String("://")) ? address : "http://" + address;
    const cErrorCode code = Launcher().OpenDefault(url);
    if (code == 0)
        return;
    cMessageBox box;
    box.Id = QStringLiteral("OpenWebAddress");
    box.Caption = ApplicationTitle();
    box.Text =
        QStringLiteral("Cannot start a browser.\r\rPlease make sure that one is set up properly on your "
                       "system.");
    // Only a missing handler adds an explanation; for any other code the box keeps its general
    // text.
    if (code == LaunchNoAssociation)
        box.Text += QStringLiteral("\r\r") + NoApplicationText(url);
    box.Type = mtError;
    box.Buttons = mbOKOnly;
    Ui().ShowMessageBox(box);
}

void OpenWithAssociation(const cMessageOptions& options, const QString& caption, const QString& fileName,
                         bool useOpenProgram, const QString& helpTopic)
{
    const QString native = NativeFileName(fileName);
    const cErrorCode code = Launcher().OpenDefault(native);
    if (code == 0)
        return;
    // Falls back to the open program only for a missing association and only when pOpenA is set;
    // any other failure goes to the error box. The native file name becomes %1 of pOpenB, and a
    // failure of that program is shown under the profile's caption, not under Caption.
    if (code == LaunchNoAssociation && useOpenProgram && !options.pOpenA.isEmpty()) {
        ExecuteProgram(ProfileCaption(options.ProfileName), QString(),
                       Unquoted(options.Expand(options.pOpenA)), BuildArguments(options.pOpenB, {native}),
                       helpTopic, false);
        return;
    }
    ShowError(QStringLiteral("OpenWithAssociation"), caption,
              FormatOnce("Cannot open file\r\r  %s:\r\r%s", {Quoted(fileName), ErrorCodeToText(code)}),
              mbOKHelp, helpTopic);
}

// --- Showing directories -------------------------------------------------------------------------

void StartDirectoryProgram(const QString& caption, const QString& program, const QString& helpTopic)
{
    if (IsShippedDirectoryProgram(program)) {
        // The home folder, in the model's form, is where the desktop's file manager opens when
        // started alone.
        ShowFoldersOnDesktop(caption, {FromNativePath(QDir::homePath())});
        return;
    }
    // Started without arguments, as the program options' "Test" does.
    ExecuteProgram(caption, QString(), program, {}, helpTopic, false);
}

QString ClimbToExistingDirectory(const QString& path, const std::function<bool(const QString&)>& exists)
{
    // previous starts as "*" so that the first step is not taken for a climb that made no
    // progress. Each step removes one level, and when a step gives the same text again, as "C:\"
    // does, the loop stops. Example: "C:\A\B" with only "C:\" existing goes to "C:\A", then to
    // "C:\". A relative name without a delimiter climbs to an empty text. The result need not
    // exist.
    QString d = path;
    QString previous = QStringLiteral("*");
    while (!d.isEmpty() && !exists(d)) {
        d = ExtractFileDir(WithoutTrailingBackslash(d));
        if (d == previous)
            break;
        previous = d;
    }
    return WithoutTrailingBackslash(d);
}

void ShowDirectory(const cMessageOptions& options, const QString& caption, const QString& path, bool silent)
{
    // An invalid path is reported as BADPATH unless silent, and nothing is shown.
    if (!IsValidPathName(path)) {
        if (!silent)
            ShowMessageById(options, "BADPATH", {path});
        return;
    }
    // The test uses the native name, so a path in the model's form is looked up where it lies on
    // disk.
    const auto exists = [&](const QString& d) { return QFileInfo(NativeFileName(d)).isDir(); };
    const QString d = ClimbToExistingDirectory(path, exists);
    // The climb can end on a root that does not exist or on an empty text, so its result is tested
    // again before it is shown.
    if (!d.isEmpty() && exists(d)) {
        RunDirectoryProgram(options, caption, d, QString());
        return;
    }
    if (!silent) {
        cMessageBox box;
        box.Id = QStringLiteral("ShowDirectory");
        box.Caption = caption;
        box.Text = FormatOnce("The directory\r\r  %s\r\rdoes not exist.", {path});
        box.Type = mtError;
        box.Buttons = mbOKOnly;
        Ui().ShowMessageBox(box);
    }
}

void ShowTwoDirectories(const cMessageOptions& options, const QString& caption, const QString& path1,
                        const QString& path2, bool silent)
{
    // Both paths must be valid before anything is shown; the first invalid one is reported and
    // ends the call.
    for (const QString& p : {path1, path2})
        if (!IsValidPathName(p)) {
            if (!silent)
                ShowMessageById(options, "BADPATH", {p});
            return;
        }
    // This test also guards the empty text, which a climb can return.
    const auto exists = [&](const QString& d) {
        return !d.isEmpty() && QFileInfo(NativeFileName(d)).isDir();
    };
    const QString d1 = ClimbToExistingDirectory(path1, exists);
    const QString d2 = ClimbToExistingDirectory(path2, exists);
    // Only when neither climb reached an existing directory is the error shown; otherwise both
    // results go to the directory program, which leaves out an empty one.
    if (!exists(d1) && !exists(d2)) {
        if (!silent) {
            cMessageBox box;
            box.Id = QStringLiteral("ShowTwoDirectories");
            box.Caption = caption;
            box.Text = FormatOnce("The directories\r\r  %s\r\rand\r\r  %s\r\rdo not exist.", {path1, path2});
            box.Type = mtError;
            box.Buttons = mbOKOnly;
            Ui().ShowMessageBox(box);
        }
        return;
    }
    RunDirectoryProgram(options, caption, d1, d2);
}
