#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The directories of one drive or share as the directory trees show them, read lazily, and the marks
// of the selectable tree. No widgets here: the tree controls show these nodes.
//
// Marks (the selectable tree): bit 0 (1) the directory itself is selected, bit 1 (2) some child carries
// a mark, bit 2 (4) every child is fully selected (mark 5). The marks are the profile's search
// directories: "\a\b\" the directory alone, "\a\b\*" with all its subdirectories, "\" the root.

enum TPreviewMode
{
    pmNever,
    pmAlways,
    pmAutomatic,
};

struct cDirNode
{
    QString Name; // the root: the drive; else one directory name
    cDirNode* Parent = nullptr;
    int Row = 0;  // index among the parent's children
    int Data = 0; // 1 once the children (with read-ahead: the grandchildren) are read
    int Mark = 0;
    bool Placeholder = false; // an unread child that only shows the expand button
    std::vector<std::unique_ptr<cDirNode>> Children;
    // Children with mark 5, and with any mark, kept as marks change.
    int FullChildren = 0;
    int MarkedChildren = 0;
    // Children by lower-case name, made when first searched.
    QHash<QString, std::vector<int>> Index;
    bool Indexed = false;

    bool HasChildren() const { return Placeholder || !Children.empty(); }
};

// What the view must hear of while nodes are read.
class cDirectoryObserver
{
public:
    virtual ~cDirectoryObserver() = default;
    virtual void BeforeAttach(cDirNode* node, int count) = 0;
    virtual void AfterAttach(cDirNode* node) = 0;
};

class cDirectoryNodes
{
public:
    cDirectoryNodes();

    TPreviewMode PreviewMode = pmAutomatic;
    // Read each folder in a worker with a time limit (a dead mount shows no children).
    bool SuppressError = true;
    int TimeoutMs = 5000;
    bool DoPreview = false;
    cDirectoryObserver* Observer = nullptr;

    cDirNode* Root() const { return FRoot.get(); }
    const QString& Drive() const { return FDrive; }

    // Rebuilds the tree for a root ("X:" or "\\server\share").
    void Read(const QString& drive);
    // Expands a node whose data is 0: reads its children (without read-ahead, each gets a placeholder)
    // or, with read-ahead, its grandchildren.
    void Expand(cDirNode* node);

    // The path of a node relative to the root: "\a\b\", "\" for the root (or none).
    static QString PathOf(const cDirNode* node);
    // Walks the path from the root, comparing whole names (the exact spelling wins among names that
    // differ only in case), expanding on the way when Expand. Returns the node of the path, or null
    // with Deepest set to the deepest node on it that exists.
    cDirNode* Find(const QString& path, bool expand, cDirNode** deepest = nullptr);

    // --- Marks --------------------------------------------------------------------------------
    // Marks entries ("\a\", "\a\*"); indexes of found entries go to Successes, of others to Failures.
    // Returns the number of failures.
    int SetSelections(const QStringList& selections, std::vector<int>* successes, std::vector<int>* failures);
    // Marks one entry; returns its node (null when not found, with Deepest set).
    cDirNode* MarkEntry(const QString& entry, cDirNode** deepest = nullptr);
    // The marked directories in tree order.
    int GetSelections(QStringList& selections) const;
    void ClearSelections();
    // Whether the entry's directory is a node of the tree, expanding nothing.
    bool IsSelectable(const QString& entry);
    // A click on a node's mark, with or without Shift.
    void ClickMark(cDirNode* node, bool shift);

    // Sets a node's mark, keeping the parent's counts.
    static void SetMark(cDirNode* node, int mark);
    // Sets the mark of a node and of every node below it.
    static void SetSubtreeMark(cDirNode* node, int mark);
    // Brings the ancestors' bits 1 and 2 up to date, from the parent up to the root.
    static void UpdateAncestors(cDirNode* node);

    // The native folder of a node; empty when the drive is not there.
    QString FolderOf(const cDirNode* node) const;

private:
    // Reads the children of several nodes (in a worker unless SuppressError is off) and attaches them.
    void ReadChildren(const std::vector<cDirNode*>& nodes, bool placeholders);
    // Reads what is needed to know a node's children.
    void EnsureChildren(cDirNode* node);
    static int ChildBits(const cDirNode* node);
    static std::vector<int>* ChildrenNamed(cDirNode* node, const QString& lowerName);

    QString FDrive;
    std::unique_ptr<cDirNode> FRoot;
};
