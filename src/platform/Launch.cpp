/*
 * Starts programs and opens files, folders and addresses for the user. StartDetached resolves a
 * program and checks it before starting it. OpenDefault checks that a browser or a file
 * association exists before it hands the target to xdg-open. The command helpers turn a desktop
 * entry's Exec value into a "%f" template, fill that template and shape the arguments for a known
 * PDF viewer. PlayWave tries the sound players in a fixed order. Launcher() gives the real
 * launcher, or the one a test installed with SetLauncher.
 */
#include "platform/Launch.h"

#include "platform/DesktopFiles.h"
#include "platform/FileTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A sound played synchronously holds the run; one that plays longer than this is cut off.
constexpr int LongestSoundMs = 60000;

// The native path of a program: as given when it names a path, else found in PATH.
QString ResolveProgram(const QString& program)
{
    // A name with a slash is taken as a path and is never searched in PATH. findExecutable gives
    // an empty string when nothing is found, which StartDetached reports as FileNotFound.
    if (program.contains('/'))
        return program;
    return QStandardPaths::findExecutable(program);
}

} // namespace

QStringList DesktopExecCommand(const QString& exec)
{
    // A non-character stands for the file while the entry's own rules are applied.
    const QString file(QChar(0xFFFE));
    QStringList command;
    bool haveFile = false;
    // The marker is the only file ParseDesktopExec gets, so every whole-argument file code comes
    // back as the bare marker. For example, Exec "viewer --new %U %F" gives viewer, --new, marker,
    // marker, and that becomes viewer --new %f.
    for (QString arg : ParseDesktopExec(exec, nullptr, {file})) {
        if (arg == file) {
            if (!haveFile)
                command << QStringLiteral("%f");
            haveFile = true;
            continue;
        }
        // A marker inside a longer argument is cut out: "--open=%u" becomes "--open=".
        command << arg.remove(file);
    }
    return command;
}

// Only the first "%f" takes the arguments, all of them in their order. A later "%f" stays as
// literal text. For example, {"okular","%f"} with {"a.pdf"} gives okular a.pdf.
QStringList FillApplicationCommand(const QStringList& command, const QStringList& arguments)
{
    QStringList out;
    bool placed = false;
    for (const QString& c : command) {
        if (c == QLatin1String("%f") && !placed) {
            out << arguments;
            placed = true;
        } else {
            out << c;
        }
    }
    // Without a "%f" the arguments go last. With no arguments, a "%f" simply disappears.
    if (!placed)
        out << arguments;
    return out;
}

namespace {

// How a PDF viewer is told where to open a file.
enum class cPdfForm
{
    NamedDestOption, // --named-dest=NAME FILE
    UrlFragment,     // file:///FILE#NAME
    BrowserFragment, // file:///FILE#nameddest=NAME
    PlusDest,        // FILE +NAME
    FindOption,      // --find=HEADING FILE: the viewer searches for the section's heading
    SearchOption,    // --search HEADING FILE
    FileOnly,        // FILE: the viewer cannot be sent to a place
};

struct cPdfViewerForm
{
    // These are substrings, so "chrom" matches any program name that contains it.
    std::initializer_list<const char*> Names; // matched in the lower-case program name
    cPdfForm Form;
};

// Rows are tried in order and the first row with a matching substring wins.
const cPdfViewerForm PdfViewerForms[] = {
    {{"evince", "atril", "xreader"}, cPdfForm::NamedDestOption},
    {{"okular"}, cPdfForm::UrlFragment},
    {{"firefox", "chrom", "brave", "msedge", "microsoft-edge", "vivaldi", "epiphany"}, cPdfForm::BrowserFragment},
    {{"xpdf"}, cPdfForm::PlusDest},
    {{"zathura"}, cPdfForm::FindOption},
    {{"qpdfview"}, cPdfForm::SearchOption},
    {{"mupdf"}, cPdfForm::FileOnly},
};

cPdfForm PdfFormOf(const QStringList& viewer)
{
    // The program, or the program a wrapper such as "flatpak run" starts: every word is looked at.
    const QString name = viewer.join(' ').toLower();
    // The arguments are matched as well as the program. For example, {"/usr/bin/Okular","%f"}
    // becomes "/usr/bin/okular %f", which contains "okular" and gives UrlFragment.
    for (const auto& v : PdfViewerForms)
        for (const char* n : v.Names)
            if (name.contains(QLatin1String(n)))
                return v.Form;
    // An unrecognized viewer is only given the file.
    return cPdfForm::FileOnly;
}

} // namespace

QStringList PdfViewerCommand(const QStringList& viewer, const QString& manual, const QString& destination,
                             const QString& heading, bool* atDestination)
{
    // The flag is cleared first so that the early return for an empty viewer reports "not placed".
    if (atDestination)
        *atDestination = false;
    if (viewer.isEmpty())
        return {};
    // The default is just the manual. placed starts true and is cleared by the forms that cannot
    // send the viewer anywhere.
    QStringList args{manual};
    bool placed = true;
    QUrl url = QUrl::fromLocalFile(manual);
    // An empty destination skips the viewer lookup, so even a known viewer only opens the file.
    switch (destination.isEmpty() ? cPdfForm::FileOnly : PdfFormOf(viewer)) {
    case cPdfForm::NamedDestOption:
        args = {"--named-dest=" + destination, manual};
        break;
    case cPdfForm::UrlFragment:
        url.setFragment(destination);
        args = {url.toString(QUrl::FullyEncoded)};
        break;
    case cPdfForm::BrowserFragment:
        url.setFragment("nameddest=" + destination);
        args = {url.toString(QUrl::FullyEncoded)};
        break;
    case cPdfForm::PlusDest:
        args = {manual, "+" + destination};
        break;
    case cPdfForm::FindOption:
        // These viewers search for text rather than a named destination. Without a heading they
        // fall back to the plain file and report "not placed".
        placed = !heading.isEmpty();
        if (placed)
            args = {"--find=" + heading, manual};
        break;
    case cPdfForm::SearchOption:
        placed = !heading.isEmpty();
        if (placed)
            args = {QStringLiteral("--search"), heading, manual};
        break;
    case cPdfForm::FileOnly:
        placed = false;
        break;
    }
    // A heading search counts as placed too. It still needs a non-empty destination, because the
    // FileOnly switch above ran when the destination was empty.
    if (atDestination)
        *atDestination = placed && !destination.isEmpty();
    // The built arguments take the viewer's "%f" slot, so fixed arguments around that slot keep
    // their places.
    return FillApplicationCommand(viewer, args);
}

cErrorCode cLauncher::StartDetached(const QString& program, const QStringList& arguments)
{
    // The checks are ordered so that the code names the cause: missing gives FileNotFound, a
    // folder or a non-executable file gives AccessDenied, and only a failed start gives
    // GenFailure.
    if (program.isEmpty())
        return ec::FileNotFound;
    const QString path = ResolveProgram(program);
    const QFileInfo fi(path);
    // path is empty when a bare name is not found in PATH.
    if (path.isEmpty() || !fi.exists())
        return ec::FileNotFound;
    if (fi.isDir() || !fi.isExecutable())
        return ec::AccessDenied;
    // The resolved path and the argument list go straight to the process, with no shell in
    // between.
    return QProcess::startDetached(path, arguments) ? ec::Success : ec::GenFailure;
}

namespace {

// An address has a scheme ("http://..."); anything else is a file or folder.
bool IsAddress(const QString& target)
{
    return !target.startsWith('/') && target.contains(QLatin1String("://")) && QUrl(target).scheme().size() > 1;
}

QString SchemeType(const QString& address)
{
    return QStringLiteral("x-scheme-handler/") + QUrl(address).scheme().toLower();
}

// xdg-open falls back on $BROWSER and the Debian alternatives when the desktop names no handler.
bool HasBrowser(const QString& address)
{
    // Any one of the three sources is enough. None of them is checked to see whether it actually
    // runs.
    if (DefaultApplication(SchemeType(address)))
        return true;
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    for (const char* name : {"x-www-browser", "www-browser"})
        if (!QStandardPaths::findExecutable(QLatin1String(name)).isEmpty())
            return true;
    return false;
}

} // namespace

QString NoApplicationText(const QString& target)
{
    // The missing opener is reported first, since no association can help without it.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return QStringLiteral("No program to open files, folders and web pages is installed "
                              "(xdg-open, of the package xdg-utils, was not found).");
    if (IsAddress(target))
        return QStringLiteral("No application is installed for web pages (xdg-open found no default "
                              "application for %1, no $BROWSER and no x-www-browser).")
            .arg(SchemeType(target));
    // A target that is neither an address nor a folder is described by the MIME type QMimeDatabase
    // finds for it.
    const QFileInfo fi(target);
    if (fi.isDir())
        return QStringLiteral("No application is installed for folders (xdg-open found no default "
                              "application for inode/directory: no file manager is set up).");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi);
    return QStringLiteral("No application is installed for files of the type \"%1\" (xdg-open found no "
                          "default application for %2).")
        .arg(type.comment(), type.name());
}

cErrorCode cLauncher::OpenDefault(const QString& target)
{
    const bool isAddress = IsAddress(target);
    QString argument = target;
    // Addresses only need some browser. Files must exist and have a default command. Either way
    // xdg-open must be found, or the result is LaunchNoAssociation.
    if (isAddress && !HasBrowser(target))
        return LaunchNoAssociation;
    if (!isAddress) {
        const QFileInfo fi(target);
        if (!fi.exists())
            return ec::FileNotFound;
        // An absolute path never starts with "-", so the opener cannot take it for an option.
        argument = fi.absoluteFilePath();
        // The association is checked before starting, because the failure of a detached opener is
        // never seen here.
        if (DefaultApplicationCommand(argument).isEmpty())
            return LaunchNoAssociation;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return LaunchNoAssociation;
    // Only a failed start of xdg-open itself gives GenFailure. What the opened application does
    // afterwards is not observed.
    return QProcess::startDetached(opener, {argument}) ? ec::Success : ec::GenFailure;
}

QStringList cLauncher::DefaultApplicationCommand(const QString& nativeFile)
{
    // QMimeDatabase picks the file's type. The Exec value of the default application's desktop
    // file then becomes the "%f" command.
    const auto app = DefaultApplication(QMimeDatabase().mimeTypeForFile(nativeFile).name());
    if (!app)
        return {};
    return DesktopExecCommand(ReadDesktopEntry(app->DesktopFile).value(QStringLiteral("Exec")));
}

namespace {
struct cPlayer
{
    const char* Program;
    QStringList Options;
};
// PulseAudio's and PipeWire's players first: either serves a desktop session; ALSA's last.
const cPlayer Players[] = {{"paplay", {}}, {"pw-play", {}}, {"aplay", {QStringLiteral("-q")}}};
} // namespace

QString NoSoundPlayerText()
{
    QStringList installed;
    QStringList all;
    for (const auto& player : Players) {
        const QString name = QString::fromLatin1(player.Program);
        all << name;
        if (!QStandardPaths::findExecutable(name).isEmpty())
            installed << name;
    }
    // For example, with only aplay on PATH and it failing, the text is "aplay did not start". With
    // no player at all, it is "none of paplay, pw-play, aplay is installed".
    if (installed.isEmpty())
        return QStringLiteral("none of %1 is installed").arg(all.join(QStringLiteral(", ")));
    return QStringLiteral("%1 did not start").arg(installed.join(QStringLiteral(", ")));
}

bool cLauncher::PlayWave(const QString& nativeFile, bool wait)
{
    // Players are tried in table order, and a missing player or one that fails to start is
    // skipped. True therefore means some player started, not that any sound was heard.
    for (const auto& player : Players) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(player.Program));
        if (path.isEmpty())
            continue;
        // The file is passed as an absolute path, after the player's own options such as aplay's
        // -q.
        const QStringList args = player.Options + QStringList{QFileInfo(nativeFile).absoluteFilePath()};
        if (!wait) {
            if (QProcess::startDetached(path, args))
                return true;
            continue;
        }
        QProcess p;
        p.start(path, args, QIODevice::NotOpen);
        if (!p.waitForStarted())
            continue;
        // A player that plays past LongestSoundMs is killed and given one more second to exit, and
        // the call still returns true.
        if (!p.waitForFinished(LongestSoundMs)) {
            p.kill();
            p.waitForFinished(1000);
        }
        return true;
    }
    return false;
}

namespace {
cLauncher RealLauncher;
// CurrentLauncher points either at the static real launcher or at a test's launcher. The caller
// must keep a test's launcher alive while it is installed.
cLauncher* CurrentLauncher = &RealLauncher;
} // namespace

cLauncher& Launcher()
{
    return *CurrentLauncher;
}

void SetLauncher(cLauncher* launcher)
{
    // nullptr maps back to RealLauncher, so Launcher() never dereferences a null pointer.
    CurrentLauncher = launcher ? launcher : &RealLauncher;
}
