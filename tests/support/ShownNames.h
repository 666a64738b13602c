#pragma once

#include <QString>

// Names in the model's form, as a scan of a Linux folder gives them, and as a reader must see them:
// as they are on disk. Written by hand from the naming rules (platform/NativeName.h): U+F000 + a
// character the model cannot hold, U+F000 + a byte that is not UTF-8, and the scan's "." at the end of
// a name without an extension.
struct cShownName
{
    const char16_t* Model;
    const char* Shown; // UTF-8
};

inline const cShownName ShownNames[] = {
    {u"bookmarks.", "bookmarks"},                           // no extension: the scan's dot
    {u".bashrc", ".bashrc"},                                // a dot file keeps its dot
    {u"a\uF03Ab\uF03F.txt", "a:b?.txt"},                    // mapped characters
    {u"\uF03C\uF03E\uF07C\uF022\uF02A\uF05C.", "<>|\"*\\"}, // the others, no extension
    {u"name\uF02E.", "name."},                              // a trailing dot on disk
    {u"name\uF020.", "name "},                              // a trailing blank on disk
    {u"notes.txt\uF020", "notes.txt "},                     // a trailing blank after an extension
    {u"caf\uF0E9.txt", "caf\\xe9.txt"},                     // a byte that is not UTF-8
    {u"Ärger.", "Ärger"},                                   // UTF-8 as it is
};

inline QString ModelOf(const cShownName& name)
{
    return QString::fromUtf16(name.Model);
}

inline QString ShownOf(const cShownName& name)
{
    return QString::fromUtf8(name.Shown);
}
