#pragma once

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
