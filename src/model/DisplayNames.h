#pragma once

#include <QString>

// Names as the user reads them. The model carries a name in the form the rest of the program needs:
// the scan gives a name without an extension a "." at its end ("bookmarks."), characters a Windows
// name cannot hold and a trailing dot or space travel as private characters (U+F000 + the
// character), and a byte that is not UTF-8 as U+F000 + the byte (see platform/NativeName.h). None of
// that is what the file system holds, and most fonts draw the private characters as nothing. What is
// stored (snapshot, profile) keeps the model's form; everything a reader sees goes through here.

// A text that may hold names (a log line, a message): the private characters become the characters
// they stand for, a byte of a name that is not UTF-8 becomes "\xHH", and control characters (C0, DEL,
// C1 and the Unicode line and paragraph separators) become "\n", "\r", "\t", "\x01" or "\u2028", so
// that a name cannot split its line or forge another. Nothing else changes; backslashes stay, since
// they separate the levels of every path.
QString DisplayText(const QString& text);

// The same for a text of several lines (a message box): line breaks and tabs stay as they are.
QString DisplayLines(const QString& text);

// A name, or a path of names, in the model's form as it is on disk: each name loses the literal dots
// and blanks at its end that never reach the file system (the scan's "." of a name without an
// extension among them), then DisplayText. Give it the model's form only once: "README" U+F02E "."
// shows as "README.", and that text again would lose its dot.
QString DisplayName(const QString& modelName);

// The number of characters of such a name as it is on disk, as the model counts them: a byte that is
// not UTF-8 is one character, as each of the others, though DisplayName writes it as four.
qsizetype DisplayNameLength(const QString& modelName);

// The other way, for a directory or file mask the user typed as it is on disk: the characters
// : " < > | and the blanks at the end of each name become the model's private characters, and
// "\xHH" (HH from 80 to FF) becomes the byte it shows where storedBefore, the model's form the field
// was given, holds that byte: a name can begin with "x" and hex digits ("xfce4") and a backslash
// separates names, so any other "\xHH" is taken as typed. "*" and "?" stay wildcards and dots stay as
// they are, since a mask gives them their meaning ("*." is a name without an extension). A text that
// holds none of these comes back as it is.
QString StoredText(const QString& shownText, const QString& storedBefore = {});
