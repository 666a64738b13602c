#pragma once

#include "model/MyStringList.h"

#include <QString>

// Directory rows of the scan: relative to their drive, beginning and ending with "\".

// Dir moved from one base to another (path shortening). Both bases are taken with a leading "\" and
// without a trailing one ("\" is the empty base). An empty FromBase puts ToBase in front of Dir;
// otherwise Dir must lie inside FromBase, whole names matched ignoring case ("\Data" holds "\Data\x\"
// but not "\DataOld\"), and ToBase replaces it. The result is empty when Dir is not inside FromBase;
// the caller reports that.
//   "\Data\Photos\" from "\Data\" to "\Backup\" gives "\Backup\Photos\"
//   "\Data\Photos\" from ""       to "\Backup\" gives "\Backup\Data\Photos\"
//   "\Data\Photos\" from "\Data\" to "\"        gives "\Photos\"
QString RebaseDirectory(const QString& dir, const QString& fromBase, const QString& toBase);
// A base as RebaseDirectory takes it: a leading "\", no trailing one ("" stays "", "\" becomes "").
QString RebaseBase(const QString& base);

// Appends to result the directories of dirs that hold no other directory of dirs (whole names, case
// ignored), in the order of their names compared ignoring case.
void CollectDeepestDirectories(const TMyStringList& dirs, TMyStringList& result);

// The two drives are the same (ignoring case).
bool SameDrive(const QString& a, const QString& b);
