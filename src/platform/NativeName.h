#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// One name (a file or folder name, no separators) between its native form and the model's form.
//
// The model cannot carry the nine characters \ / : * ? " < > | in a name, nor a name that ends in a
// dot or a space. A native name holding one of them (a "/" never does) carries it in the model as
// U+F000 + the character's code, as other Windows-on-Unix layers do: "a:b" is "a" U+F03A "b", and the
// trailing dots and spaces of "name. " are U+F02E U+F020. Inner dots and spaces stay as they are.
//
// The other way, the model's private characters become the native characters again, and literal dots
// and spaces at the end of a model name are dropped, as the Windows file API drops them. That is also
// why the scan's synthetic "." on a name without an extension ("README.") never reaches the file
// system: "README." names the native file "README", while a native "README." is "README" U+F02E in
// the model (and "README" U+F02E "." after the scan).

// A native name is a string of bytes, not always valid UTF-8. Each byte that is not part of valid UTF-8
// is carried as U+F000 + the byte, in native paths held as text and in the model alike, and is that
// byte again when the path is handed to the system (NativePathBytes). Such a byte is at least 0x80, so
// U+F080..U+F0FF never meets the nine characters above, and Qt and the snapshot carry these characters
// as any other. A name whose valid UTF-8 itself holds one of them could not be told apart from such a
// byte: it does not come back (see NativePathFromBytes).

// The character offset of the mapping.
constexpr char16_t MappedCharBase = 0xF000;

// Native -> model. *exact is set to whether ModelNameToNative gives back the same native name; it is
// false only for native names that already hold the private characters the mapping uses.
QString NativeNameToModel(QStringView nativeName, bool* exact = nullptr);

// Model -> native. U+F02F stays as it is (a native name cannot hold "/"). The result is empty when
// nothing is left after dropping trailing dots and spaces.
QString ModelNameToNative(QStringView modelName);

// True when the model name is a name the file system can take: not empty after ModelNameToNative,
// not "." or "..", and without NUL.
bool IsUsableModelName(QStringView modelName);

// ModelNameToNative of a usable name (see IsUsableModelName); empty for any other.
QString UsableNativeName(QStringView modelName);
// The same, added at the end of Out; false (Out unchanged) for a name that is not usable. A plain name
// is copied once, with no text of its own on the way.
bool AppendUsableNativeName(QStringView modelName, QString& out);

// A native path (or name) held as text, as the system takes it: UTF-8, with each of U+F080..U+F0FF the
// byte it carries. Use it in place of QFile::encodeName for every path that may hold a listed name.
QByteArray NativePathBytes(QStringView nativePath);

// The other way: valid UTF-8 decoded, every other byte as U+F000 + the byte. *exact is cleared when
// the result would not give back the same bytes: valid UTF-8 that holds U+F080..U+F0FF.
QString NativePathFromBytes(QByteArrayView bytes, bool* exact = nullptr);
