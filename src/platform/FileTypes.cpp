/*
 * Finds which installed desktop application opens a MIME type, and registers new file types for
 * the user. DefaultApplication builds one cApplicationIndex of desktop entries. It then tries the
 * type, followed by each ancestor, and for each name also that name's aliases, through
 * ApplicationForType. ApplicationForType reads the mimeapps.list files and mimeinfo.cache files in
 * LookupLocations order. Registration writes a shared-mime-info package and a hidden desktop entry
 * into the user's data folder. It runs the matching database tool only for a file whose contents
 * changed.
 */
#include "platform/FileTypes.h"

#include "platform/DesktopFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace {

// FileTypeName cuts a type's description to this many characters.
constexpr int MaxTypeNameLength = 80;

// The groups of one mimeapps.list or mimeinfo.cache: group -> MIME type -> desktop ids.
using cMimeLists = QMap<QString, QMap<QString, QStringList>>;

// A missing or unreadable file gives empty lists. Keys met before any [group] line go under the
// empty group name. A key without '=', or that starts with '=', is skipped. A repeated key
// replaces the earlier list. A value of "a.desktop;b.desktop;" gives two ids.
cMimeLists ReadMimeLists(const QString& path)
{
    cMimeLists lists;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return lists;
    }
    QString group;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) {
            lists[group][line.left(eq).trimmed()] =
                line.mid(eq + 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    return lists;
}

// The names of mimeapps.list files in one folder, desktop-specific ones first.
QStringList MimeAppsFiles(const QString& dir)
{
    // With XDG_CURRENT_DESKTOP set to "GNOME:Unity", this gives gnome-mimeapps.list, then
    // unity-mimeapps.list, then mimeapps.list. None of these files has to exist: ReadMimeLists
    // yields nothing for a missing one.
    QStringList files;
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QString& desktop : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        files << dir + QLatin1Char('/') + desktop.toLower() + QStringLiteral("-mimeapps.list");
    }
    files << dir + QStringLiteral("/mimeapps.list");
    return files;
}

// One place that says which applications open which types, in the order of the lookup.
struct cLookupLocation
{
    QStringList MimeAppsLists;
    QString ApplicationsDir; // data folders only: for mimeinfo.cache or the entries themselves
};

QStringList ApplicationsDirs()
{
    QStringList dirs;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        dirs << data + QStringLiteral("/applications");
    }
    return dirs;
}

// The config folders come first and carry no applications folder. The data folders follow, each
// with its own lists, so the vector's order is the lookup priority.
std::vector<cLookupLocation> LookupLocations()
{
    std::vector<cLookupLocation> locations;
    for (const QString& config : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        locations.push_back({MimeAppsFiles(config), {}});
    }
    for (const QString& apps : ApplicationsDirs()) {
        locations.push_back({MimeAppsFiles(apps), apps});
    }
    return locations;
}

// Every installed desktop entry by its id; an entry in an earlier data folder hides a later one.
class cApplicationIndex
{
public:
    cApplicationIndex()
    {
        for (const QString& apps : ApplicationsDirs()) {
            const QDir root(apps);
            QDirIterator it(apps, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The id is the path inside the applications folder with '/' turned into '-', so
                // kde/foo.desktop becomes kde-foo.desktop. Only the first folder to hold an id
                // keeps it, and OrderByDir records only ids that the folder won.
                QString id = root.relativeFilePath(path);
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                if (!Files.contains(id)) {
                    Files.insert(id, path);
                    OrderByDir[apps] << id;
                }
            }
        }
    }

    // The application of an id when its entry is there, shown and runnable.
    std::optional<cApplication> Find(const QString& id) const
    {
        const auto it = Files.constFind(id);
        if (it == Files.constEnd()) {
            return std::nullopt;
        }
        // The entry is read again at each call, nothing is cached. A missing Type counts as
        // Application.
        const QMap<QString, QString> entry = ReadDesktopEntry(*it);
        if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true") ||
            entry.value(QStringLiteral("Type"), QStringLiteral("Application")) !=
                QLatin1String("Application")) {
            return std::nullopt;
        }
        bool ok = false;
        QStringList argv = ParseDesktopExec(entry.value(QStringLiteral("Exec")), &ok);
        if (!ok || argv.isEmpty()) {
            return std::nullopt;
        }
        // A relative program name is looked up on PATH. An absolute one must be executable. The
        // remaining Exec words become the arguments.
        const QString program = ResolveProgram(argv.takeFirst());
        if (program.isEmpty()) {
            return std::nullopt;
        }
        return cApplication{id, *it, program, argv};
    }

    // The ids of a folder whose entries list a MIME type (when the folder has no mimeinfo.cache).
    QStringList HandlersIn(const QString& apps, const QString& mimeType) const
    {
        QStringList ids;
        // Entries are read here at every call, in the order the folder's iteration found them.
        for (const QString& id : OrderByDir.value(apps)) {
            const QString types = ReadDesktopEntry(Files.value(id)).value(QStringLiteral("MimeType"));
            if (types.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(mimeType)) {
                ids << id;
            }
        }
        return ids;
    }

private:
    static QString ResolveProgram(const QString& program)
    {
        if (QFileInfo(program).isAbsolute()) {
            return QFileInfo(program).isExecutable() ? program : QString();
        }
        return QStandardPaths::findExecutable(program);
    }

    QMap<QString, QString> Files;
    QMap<QString, QStringList> OrderByDir;
};

// This returns the first id, in list order, that is not in Removed and that Find accepts.
// Ineligible ids are passed over rather than ending the search.
std::optional<cApplication> FirstInstalled(const QStringList& ids, const QSet<QString>& removed,
                                           const cApplicationIndex& index)
{
    for (const QString& id : ids) {
        if (!removed.contains(id)) {
            if (auto app = index.Find(id)) {
                return app;
            }
        }
    }
    return std::nullopt;
}

QStringList Entries(const cMimeLists& lists, const QString& group, const QStringList& names)
{
    QStringList ids;
    for (const QString& name : names) {
        // The ids under the type's own name come before those under its aliases.
        ids << lists.value(group).value(name);
    }
    return ids;
}

// The lookup for one type (under its name and its aliases): defaults first, then associations.
std::optional<cApplication> ApplicationForType(const QStringList& names, const cApplicationIndex& index)
{
    // Pass one looks at Default Applications in every list of every location before any
    // association, and no removal applies to it.
    const auto locations = LookupLocations();
    for (const auto& location : locations) {
        for (const QString& list : location.MimeAppsLists) {
            if (auto app = FirstInstalled(
                    Entries(ReadMimeLists(list), QStringLiteral("Default Applications"), names), {}, index)) {
                return app;
            }
        }
    }
    QSet<QString> removed;
    for (const auto& location : locations) {
        for (const QString& list : location.MimeAppsLists) {
            // Each list file is read again in this pass.
            const cMimeLists lists = ReadMimeLists(list);
            if (auto app = FirstInstalled(Entries(lists, QStringLiteral("Added Associations"), names),
                                          removed, index)) {
                return app;
            }
            // A list's removals are added only after its own additions were tried. They then hide
            // ids from every later list and from this location's cache.
            for (const QString& id : Entries(lists, QStringLiteral("Removed Associations"), names)) {
                removed.insert(id);
            }
        }
        if (location.ApplicationsDir.isEmpty()) {
            continue;
        }
        const QString cache = location.ApplicationsDir + QStringLiteral("/mimeinfo.cache");
        QStringList handlers;
        if (QFile::exists(cache)) {
            handlers = Entries(ReadMimeLists(cache), QStringLiteral("MIME Cache"), names);
        } else {
            // Without a mimeinfo.cache, the folder's entries are scanned for the type's names in
            // their MimeType key.
            for (const QString& name : names) {
                handlers << index.HandlersIn(location.ApplicationsDir, name);
            }
        }
        if (auto app = FirstInstalled(handlers, removed, index)) {
            return app;
        }
    }
    return std::nullopt;
}

QString UserDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString MimePackageFile(const QString& progId)
{
    return UserDataDir() + QStringLiteral("/mime/packages/") + progId + QStringLiteral(".xml");
}

QString HandlerDesktopFile(const QString& progId)
{
    return UserDataDir() + QStringLiteral("/applications/") + progId + QStringLiteral(".desktop");
}

// Writes a file unless it already holds these contents; true when it was written.
bool WriteFile(const QString& path, const QByteArray& contents)
{
    // Unchanged contents return false without touching the file. A failed write also returns
    // false. QSaveFile writes to a temporary file and commit replaces the target, so a failure
    // leaves the old contents in place.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == contents) {
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
}

QByteArray MimePackage(const QString& mimeType, const QString& description, const QString& ext)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), mimeType);
    writer.writeTextElement(QStringLiteral("comment"), description);
    writer.writeEmptyElement(QStringLiteral("glob"));
    // An extension of ".Foo" gives the pattern "*.foo".
    writer.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + ext.toLower());
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

QByteArray HandlerEntry(const QString& mimeType, const QString& description, const QStringList& command)
{
    QStringList argv = command;
    for (QString& arg : argv) {
        // Each argument that is exactly "%1" becomes the desktop-entry field code for one file.
        if (arg == QLatin1String("%1")) {
            arg = QStringLiteral("%f");
        }
    }
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopEscape(description) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopExecValue(argv, {QStringLiteral("%f")}) + QLatin1Char('\n');
    text += QStringLiteral("MimeType=") + mimeType + QStringLiteral(";\n");
    // NoDisplay keeps the entry out of application menus while it can still open the type.
    text += QStringLiteral("NoDisplay=true\nTerminal=false\n");
    return text.toUtf8();
}

// Runs a database tool when it is installed, without waiting for it.
void RunTool(const QString& tool, const QString& dir)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty()) {
        // The tool is started detached and not waited for. When it is not installed, nothing
        // happens.
        QProcess::startDetached(program, {dir});
    }
}

} // namespace

QString FileTypeName(const QString& nativePath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(nativePath);
    // An unknown type, or the default type that any unrecognised file gets, yields an empty name.
    if (!type.isValid() || type.isDefault()) {
        return {};
    }
    return type.comment().left(MaxTypeNameLength);
}

std::optional<cApplication> DefaultApplication(const QString& mimeType)
{
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForName(mimeType);
    const cApplicationIndex index;
    // A name the MIME database does not know is looked up only as given, with no aliases or
    // ancestors.
    if (!type.isValid()) {
        return ApplicationForType({mimeType}, index);
    }
    QStringList order{type.name()};
    order << type.allAncestors();
    for (const QString& name : order) {
        const QMimeType t = db.mimeTypeForName(name);
        if (auto app = ApplicationForType(QStringList{name} << t.aliases(), index)) {
            return app;
        }
    }
    return std::nullopt;
}

QString FindExecutableForFile(const QString& nativePath)
{
    const QFileInfo info(nativePath);
    if (!info.exists() || info.isDir()) {
        return {};
    }
    // The type is judged from the file's name and contents. Only the program path is returned,
    // without its arguments.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    const auto app = DefaultApplication(type.name());
    return app ? app->Program : QString();
}

int FileAssociation(const QString& ext, QString& description, std::optional<cApplication>& application)
{
    // The extension alone decides, by a made-up name "file" + ext. The result is 1 for an unknown
    // type, 2 for a known type with no application, and 3 when an application was found.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + ext, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return 1;
    }
    description = type.comment();
    application = DefaultApplication(type.name());
    return application ? 3 : 2;
}

QString RegisteredMimeType(const QString& progId)
{
    // "MyApp.Doc" gives "application/x-myapp.doc".
    return QStringLiteral("application/x-") + progId.toLower();
}

void RegisterFileTypeNative(const QString& ext, const QString& progId, const QString& description,
                            const QStringList& command, bool force)
{
    // Without Force, nothing is written when this ProgId's package already exists or the extension
    // already maps to a known type.
    if (!force) {
        const QMimeType known =
            QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + ext, QMimeDatabase::MatchExtension);
        if (QFile::exists(MimePackageFile(progId)) || (known.isValid() && !known.isDefault())) {
            return;
        }
    }
    const QString mimeType = RegisteredMimeType(progId);
    // Registering again at every start rewrites nothing and runs no tool.
    const bool mimeWritten = WriteFile(MimePackageFile(progId), MimePackage(mimeType, description, ext));
    const bool entryWritten =
        WriteFile(HandlerDesktopFile(progId), HandlerEntry(mimeType, description, command));
    // Each database tool runs only when its own file changed.
    if (mimeWritten) {
        RunTool(QStringLiteral("update-mime-database"), UserDataDir() + QStringLiteral("/mime"));
    }
    if (entryWritten) {
        RunTool(QStringLiteral("update-desktop-database"), UserDataDir() + QStringLiteral("/applications"));
    }
}
