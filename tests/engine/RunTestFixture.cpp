/*
 * Turns the log of a test run into a list of short identifiers, and reads the mode bits of a path,
 * for the RunTest fixture. LogIds splits the log at CRLF, trims each line and gives it the
 * identifier of the first pattern in a fixed table that matches it; a line that no pattern matches
 * adds nothing. Only then narrows that list to the identifiers a test asks about, keeping their
 * log order. ModeOf reads the permission, set-id and sticky bits without following a link.
 */
#include "engine/RunTestFixture.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {
// The first line of each log entry a test looks at, and its identifier. The first match wins.
const std::vector<std::pair<QRegularExpression, QString>>& LineIds()
{
    // Built once, on the first call. The order is the matching order: the catch-all "^ERROR: "
    // comes last, so "ERROR: Nothing to do" is NOTHINGTODO and not GENERALERROR. A pattern without
    // ^ matches anywhere in the line.
    static const std::vector<std::pair<QRegularExpression, QString>> table = [] {
        const std::vector<std::pair<const char*, const char*>> raw = {
            {"^--- BEGIN", "INIT"},
            {"^--- END", "EXIT"},
            {"^Summary:", "SUMMARY"},
            {"^Command line parameter", "OVERRIDETOUCH"},
            {"^Date-time stamps of files in", "TIMEZONE"},
            {"^Sorting by", "SORT"},
            {"^File copied forward:", "FILECOPIEDFORWARD"},
            {"^File copied backward:", "FILECOPIEDBACKWARD"},
            {"^File skipped:", "FILESKIPPED"},
            {"^File deleted:", "FILEDELETED"},
            {"^ERROR deleting:", "FILENOTDELETED"},
            {"^Directory created:", "DIRECTORYCREATED"},
            {"^Directory deleted:", "DIRECTORYDELETED"},
            {"^File compared:", "FILEVERIFIED"},
            {"^ERROR comparing:", "FILENOTVERIFIED"},
            {"^ERROR copying:", "ERROR"},
            {"^ERROR transferring date-time stamps:", "STAMPSNOTCOPIED"},
            {"^Date-time stamps transferred forward:", "STAMPSCOPIEDFORWARD"},
            {"^ERROR transferring properties:", "PROPERTIESNOTCOPIED"},
            {"^ERROR transferring attributes:", "ATTRIBUTESNOTCOPIED"},
            {"^Automatically retrying", "AUTORETRY"},
            {"^Retrying \\.\\.\\.", "MANUALRETRY"},
            {"^Error not confirmed", "ERRORNOTCONFIRMED"},
            {"^Cannot find the current folder|^ERROR: Cannot find the current folder",
             "CURRENTFOLDERNOTFOUND"},
            {"^Canceled$", "CANCELED"},
            {"^Write rate:", "WRITERATE"},
            {"^Read rate:", "READRATE"},
            {"^ERROR: Nothing to do", "NOTHINGTODO"},
            {"is not a valid drive name", "BADDRIVE"},
            {"is not a valid directory name", "BADDIRECTORY"},
            {"^ERROR: No storage medium found with label", "LABELNOTFOUND"},
            {"^ERROR: Label on destination", "WRONGLABEL"},
            {"^ERROR: Source and destination are identical", "IDENTICAL"},
            {"^ERROR: Source and destination overlap", "OVERLAP"},
            {"^ERROR: User name and password required", "PASSWORD"},
            {"^ERROR: Drive .* not reachable any more", "DRIVEDEAD"},
            {"^ERROR: Drive .* not ready", "DRIVENOTREADY"},
            {"the path plus file name is longer than", "PathTooLong"},
            {"no differences found$", "NOFILESFOUND"},
            {"percent of .* files found are to be deleted", "PERCENTAGE"},
            {"lacks .* MB of storage space", "NOTENOUGHSPACE"},
            {"^Hint: It is past midnight", "MIDNIGHT"},
            {"^Snapshot (NOT )?read:", "SNAPSHOTREAD"},
            {"^Snapshot (NOT )?written:", "SNAPSHOTWRITTEN"},
            {"^ERROR: ", "GENERALERROR"},
        };
        std::vector<std::pair<QRegularExpression, QString>> t;
        for (const auto& [re, id] : raw)
            t.emplace_back(QRegularExpression(QString::fromUtf8(re)), QString::fromUtf8(id));
        return t;
    }();
    return table;
}
} // namespace

unsigned RunTest::ModeOf(const QString& path)
{
    struct stat st {};
    // A path that cannot be read gives ~0u, a value the 07777 mask can never produce, so a check
    // against an expected mode such as 0555u fails instead of matching.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return ~0u;
    // The mask drops the file-type bits: a folder with st_mode 040555 gives 0555.
    return st.st_mode & 07777;
}

QStringList RunTest::LogIds() const
{
    QStringList ids;
    // The log's lines end in CRLF. Trimming also strips leading blanks, which would otherwise keep
    // the ^ patterns from matching.
    for (const QString& raw : LogText().split(QStringLiteral("\r\n"))) {
        const QString line = raw.trimmed();
        for (const auto& [re, id] : LineIds()) {
            if (re.match(line).hasMatch()) {
                ids << id;
                break;
            }
        }
    }
    return ids;
}

// Keeps each repeat found in ids. An empty wanted list gives an empty result.
QStringList RunTest::Only(const QStringList& ids, const QStringList& wanted)
{
    QStringList out;
    for (const QString& id : ids)
        if (wanted.contains(id))
            out << id;
    return out;
}
