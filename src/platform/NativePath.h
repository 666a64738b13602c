#pragma once

#include "platform/ErrorCodes.h"
#include "platform/NativeName.h"

#include <QString>

// The longest path the file system takes. The checks that were made for the old 260-character limit
// use this one, and their texts show it.
constexpr int MaxPathLength = 4095;

// The boundary between the model's paths and native ones. The model writes a path as a drive
// ("D:" or "\\server\share") followed by "\dir\...\name" (rows begin and end with "\"); only the
// platform layer knows native paths. Drives are looked up in DriveTable().
//
// ToNativePath:
//   "C:\home\ann\f.txt"        -> "/home/ann/f.txt"
//   "D:\Photos\2024\a.jpg"     -> "<D:'s mount point>/Photos/2024/a.jpg"
//   "\\server\share\x\y.txt"   -> "<the share's mount>/x/y.txt"
// As the Windows file API does, it also takes "/" as a separator, the prefixes "\\?\" and "\\?\UNC\",
// a drive without a backslash ("D:x" is "D:\x"), collapses doubled separators, drops "." and resolves
// ".." (never above the drive's root), and drops dots and spaces at the end of each name. A trailing
// "\" gives a trailing "/". Each name is turned native by ModelNameToNative.
// On failure the result is empty and *error says why: the drive's codes (see cDriveTable), BadPathName
// (161) when the text has no drive, InvalidName (123) for a name that is nothing but dots and spaces.
QString ToNativePath(const QString& modelPath, cErrorCode* error = nullptr);

// The other way: an absolute native path becomes drive + "\" + names, using the drive whose root
// holds it (the longest root of a ready letter or GIO share; "C:" otherwise), each name turned into
// the model's form by NativeNameToModel. "." and ".." are resolved as text. A trailing "/" gives a
// trailing "\"; a drive's root itself gives "D:\". A relative path gives an empty text.
// *exact is cleared when a name would not come back the same way (see NativeNameToModel).
QString FromNativePath(const QString& nativePath, bool* exact = nullptr);
