#pragma once

#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/TempTree.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// Shared by the tests of the settings object and its files.

// The bytes of a text file as the program writes it, encoded here by hand: the UTF-16LE byte order
// mark, then every line as little-endian UTF-16 units followed by CR LF.
inline QByteArray Utf16LeLines(const QStringList& lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        for (const QChar c : line + QStringLiteral("\r\n")) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

// Points the settings file at a file in a temporary folder for the life of the scope.
class cIniScope
{
public:
    explicit cIniScope(const QByteArray* contents = nullptr)
    {
        if (contents)
            Tree.File(QStringLiteral("Nerolt7.ini"), *contents);
        IniFile.Open(Tree.Path(QStringLiteral("Nerolt7.ini")));
    }
    ~cIniScope() { IniFile.Close(); }
    cIniScope(const cIniScope&) = delete;
    cIniScope& operator=(const cIniScope&) = delete;

    QString NativePath() const { return Tree.Path(QStringLiteral("Nerolt7.ini")); }
    QByteArray Bytes() const { return Tree.Read(QStringLiteral("Nerolt7.ini")); }

    TempTree Tree;
};

// A program-form path of a file in a temporary tree.
inline QString ModelPath(const TempTree& tree, const QString& relative)
{
    return FromNativePath(tree.Path(relative));
}

// Writes the settings object's profile, made default with no summary and no log and then changed by
// Change, to a file in the tree; returns its program-form path.
inline QString WriteTestProfile(const TempTree& tree, const QString& relative,
                                const std::function<void(cParameters&)>& change = {})
{
    cParameters& p = Parameters;
    p.InitProfile();
    p.FillDefaultProfile();
    p.ShowSummary = 2;
    p.Log.lActive = false;
    if (change)
        change(p);
    const QString path = ModelPath(tree, relative);
    EXPECT_TRUE(p.Write(path));
    return path;
}
