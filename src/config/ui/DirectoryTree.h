#pragma once

#include "config/DirectoryTree.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QTreeView>

#include <functional>

#include <vector>

// The directory trees of the configuration dialogs: TDirectoryTree picks one directory of a drive or
// share, TSelectableDirectoryTree marks many (each alone or with its subdirectories). Both read the
// directories lazily through cDirectoryNodes.

// The nodes as an item model; the mark is the decoration of the selectable tree.
class cDirectoryModel : public QAbstractItemModel, public cDirectoryObserver
{
public:
    cDirectoryModel(cDirectoryNodes& nodes, bool marks, QObject* parent);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QModelIndex IndexOf(const cDirNode* node) const;
    static cDirNode* NodeOf(const QModelIndex& index);
    // Rebuilds the nodes as one change of the model.
    void Reset(const std::function<void()>& change);

    void BeforeAttach(cDirNode* node, int count) override;
    void AfterAttach(cDirNode* node) override;

    // An expanded node shows the open folder, any other the closed one (in the tree without marks).
    void SetOpen(const QModelIndex& index, bool open);
    // The marks of a node changed by a click: tells the views about it, its ancestors and its subtree.
    void MarksChanged(const cDirNode* node);
    bool IsOpen(const cDirNode* node) const { return OpenNodes.contains(node); }

private:
    cDirectoryNodes& Nodes;
    bool Marks;
    bool Resetting = false;
    QSet<const cDirNode*> OpenNodes;
};

// Window style bits SetStyle understands, where the tree view has a like option.
enum TTreeStyle
{
    tvsHasButtons = 0x1,     // expand buttons
    tvsLinesAtRoot = 0x4,    // buttons at the root
    tvsShowSelAlways = 0x20, // the selection shows while the tree has no focus
    tvsTrackSelect = 0x200,  // the row under the mouse is highlighted
};

class TDirectoryTree : public QTreeView
{
    Q_OBJECT
public:
    explicit TDirectoryTree(QWidget* parent = nullptr);

    // Published: read one level ahead (pmAutomatic: for drive letters, not shares) and read folders
    // with a time limit, so that a drive without a medium or a dead mount shows its root only.
    TPreviewMode PreviewMode() const { return Nodes.PreviewMode; }
    void SetPreviewMode(TPreviewMode mode) { Nodes.PreviewMode = mode; }
    bool SuppressError() const { return Nodes.SuppressError; }
    void SetSuppressError(bool suppress) { Nodes.SuppressError = suppress; }
    bool DoPreview() const { return Nodes.DoPreview; }
    // The time limit of one folder's listing.
    void SetTimeLimit(int ms) { Nodes.TimeoutMs = ms; }

    const QString& Drive() const { return Nodes.Drive(); }
    // Rebuilds the tree for a root ("X:" or "\\server\share").
    void Read(const QString& drive);
    // The selected directory: "\a\b\", "\" for the root or when nothing is selected.
    QString Selection() const;
    // Selects and shows the directory, expanding its ancestors; when it is not in the tree, the deepest
    // node on its path. No change event fires while it searches.
    void SetSelection(const QString& path);
    // Sets or clears style bits.
    void SetStyle(int value, bool useStyle);

    cDirectoryNodes& NodesOf() { return Nodes; }

protected:
    // Marks: the nodes' marks are shown as pictures (the selectable tree).
    TDirectoryTree(QWidget* parent, bool marks);
    // Shows and selects a node.
    void ShowNode(const cDirNode* node);
    void mousePressEvent(QMouseEvent* event) override;

    cDirectoryNodes Nodes;
    cDirectoryModel* Model;

private:
    void Expanding(const QModelIndex& index);
};

enum TTreeLanguage
{
    tlGerman,
    tlEnglish,
};

class TSelectableDirectoryTree : public TDirectoryTree
{
    Q_OBJECT
public:
    explicit TSelectableDirectoryTree(QWidget* parent = nullptr);

    // Marks each entry; the index of each goes to Successes when its directory was found, else to
    // Failures. Returns the number of failures.
    int SetSelections(const QStringList& selections, std::vector<int>* successes = nullptr,
                      std::vector<int>* failures = nullptr);
    // Appends the marked directories in tree order; returns how many.
    int GetSelections(QStringList& selections) const;
    // Marks one entry and selects its node; when it is not in the tree, the deepest node of its path is
    // selected and nothing is marked.
    void SetSelection(const QString& directory);
    void ClearSelections();
    bool IsSelectable(const QString& directory);
    TTreeLanguage Language() const { return FLanguage; }
    void SetLanguage(TTreeLanguage language);

    // The mark of the node of a path (-1 when not in the tree); for tests and dialogs.
    int MarkOf(const QString& path);
    // A press of a directory's mark that comes from a screen reader: as a click without Shift.
    void PressMark(const QModelIndex& index) { ClickMark(index, false); }

signals:
    // The user changed a mark.
    void MarksChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A click on the mark of a node, with or without Shift.
    void ClickMark(const QModelIndex& index, bool shift);
    // Whether a point lies on a node's mark.
    bool OnMark(const QPoint& pos, QModelIndex* index = nullptr) const;

private:
    TTreeLanguage FLanguage = tlGerman;
};
