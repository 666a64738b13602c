#pragma once

#include <QStringView>

// Whether a name matches a mask as the Windows file-find call matches them, ignoring case:
// - "*" matches any run of characters; before a "." it stops at the name's last dot, so "*.txt" does
//   not match "a.txt.bak" and "*." matches only names without a dot;
// - "?" matches one character, but none at the end of the name or before a dot ("a?" matches "a");
// - a "." followed by "*", "?" or the end of the mask also matches the end of a name without one, so
//   "*.*" matches every name, "README" included;
// - every other character, "[" and "]" included, matches itself.
// (Windows also matches the generated 8.3 short names; there are none here.)
bool MatchesDosWildcard(QStringView name, QStringView mask);
