#pragma once

#include "platform/ErrorCodes.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Desktop entries (.desktop files) as the freedesktop Desktop Entry rules write and read them: the
// program's shortcuts and file-type handlers, and other programs' entries for the default
// application lookup.

// The string escapes of a value: "\s", "\n", "\t", "\r" and "\\".
QString DesktopEscape(const QString& value);
QString DesktopUnescape(const QString& value);

// An Exec value (as written in the file, string escapes included) that runs argv: every argument in
// double quotes with "\", '"', "`" and "$" escaped and "%" doubled. An argument that is exactly a
// field code in FieldCodes (for example "%f") is written unquoted as that code.
QString DesktopExecValue(const QStringList& argv, const QStringList& fieldCodes = {});

// The arguments of an Exec value as written in the file: string escapes undone, quoting and the
// escapes inside quotes undone, "%%" turned into "%". An argument that is a field code ("%f", "%U",
// ...) is left out, or replaced by the given files for %f, %F, %u and %U. Empty with ok false when
// the value breaks the quoting rules.
QStringList ParseDesktopExec(const QString& value, bool* ok = nullptr, const QStringList& files = {});

// A shortcut to a program.
struct cDesktopLink
{
    QString Name;             // shown name
    QString Comment;          // description, may be empty
    QStringList Command;      // program and arguments (native paths)
    QString WorkingDirectory; // native, may be empty
    QString Icon;             // icon name or file, may be empty
};

// The entry's text.
QString DesktopLinkText(const cDesktopLink& link);
// Writes a shortcut file (replacing one that is there), executable as launchers must be.
cErrorCode WriteDesktopLink(const QString& nativePath, const cDesktopLink& link);

// A shortcut to a file or folder (Type=Link): the desktop opens the file with its application and a
// folder with the file manager; nothing is ever run. Url is a file URI; Icon may be empty.
QString DesktopUrlLinkText(const QString& name, const QString& url, const QString& icon = {});
cErrorCode WriteDesktopUrlLink(const QString& nativePath, const QString& name, const QString& url,
                               const QString& icon = {});
// The user's desktop folder (XDG user directory), native with a trailing "/"; empty when unknown.
QString DesktopFolder();

// The keys of the "[Desktop Entry]" group of a file (untranslated keys only, values still escaped);
// empty when the file cannot be read or has no such group.
QMap<QString, QString> ReadDesktopEntry(const QString& nativePath);
