/*
 * Builds a directory tree for one drive or share, reads it level by level on demand and keeps its
 * selection marks. Read makes the root and its first level, and Expand and EnsureChildren read
 * deeper levels, one level early when DoPreview is on. ReadChildren lists the folders, sorts their
 * names and attaches new children, telling the Observer before and after each attach. Find walks a
 * backslash path through a per-node lower-case name index built on first use. Each mark change
 * goes through SetMark so every parent's FullChildren and MarkedChildren counts stay right, and
 * UpdateAncestors then recomputes bits 1 and 2 upwards.
 */
#include "config/DirectoryTree.h"

#include "platform/NativePath.h"
#include "platform/TimedListing.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {
// The order of the tree: the locale's, ignoring case; names that differ only in case by their codes,
// so that both are shown.
std::vector<QString> SortedNames(std::vector<QString> names)
{
    // Each sort key is computed once per name, not per comparison. Names whose keys tie (equal
    // when case is ignored, such as "Data" and "data") fall back to QString code order, so "Data"
    // comes before "data".
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct cKeyed
    {
        QCollatorSortKey Key;
        QString Name;
    };
    std::vector<cKeyed> keyed;
    keyed.reserve(names.size());
    for (QString& name : names)
        keyed.push_back({collator.sortKey(name), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const cKeyed& a, const cKeyed& b) {
        const int r = a.Key.compare(b.Key);
        if (r != 0)
            return r < 0;
        return a.Name < b.Name;
    });
    std::vector<QString> sorted;
    sorted.reserve(keyed.size());
    for (cKeyed& k : keyed)
        sorted.push_back(std::move(k.Name));
    return sorted;
}

// The path's names between backslashes.
QStringList Components(const QString& path)
{
    // Empty parts are skipped: "\a\\b\" and "a\b" both give a, b, and "\" gives none, which Find
    // treats as the root itself.
    return path.split(u'\\', Qt::SkipEmptyParts);
}
} // namespace

cDirectoryNodes::cDirectoryNodes() = default;

QString cDirectoryNodes::PathOf(const cDirNode* node)
{
    QStringList names;
    // Walks up to, but not including, the root, whose Name is the drive: node b under a under the
    // root gives "\a\b\".
    for (; node && node->Parent; node = node->Parent)
        names.prepend(node->Name);
    return names.isEmpty() ? QStringLiteral("\\") : u'\\' + names.join(u'\\') + u'\\';
}

QString cDirectoryNodes::FolderOf(const cDirNode* node) const
{
    cErrorCode error = 0;
    // The error code is not looked at; an empty result is what ReadChildren takes as an absent
    // drive.
    return ToNativePath(FDrive + PathOf(node), &error);
}

void cDirectoryNodes::Read(const QString& drive)
{
    FDrive = drive;
    // Automatic read-ahead is chosen only when the second character is a colon, as in "C:"; a root
    // like "\\server\share" is read one level at a time.
    DoPreview =
        PreviewMode == pmAlways || (PreviewMode == pmAutomatic && drive.size() >= 2 && drive[1] == u':');
    FRoot = std::make_unique<cDirNode>();
    FRoot->Name = drive;
    // Without read-ahead the root's children get placeholders so each shows an expand button. With
    // it, their own children are read at once, so a child with none shows no button.
    ReadChildren({FRoot.get()}, !DoPreview);
    if (DoPreview) {
        std::vector<cDirNode*> children;
        for (const auto& child : FRoot->Children)
            children.push_back(child.get());
        ReadChildren(children, false);
    }
    // The root counts as read so that Expand never reads it again.
    FRoot->Data = 1;
}

void cDirectoryNodes::Expand(cDirNode* node)
{
    if (!node || node->Data != 0)
        return;
    node->Data = 1;
    // Without read-ahead the placeholder flag is cleared, because real children (each with its own
    // placeholder) now replace it.
    if (!DoPreview) {
        node->Placeholder = false;
        ReadChildren({node}, true);
        return;
    }
    std::vector<cDirNode*> children;
    // With read-ahead the node's children already exist. Only those still without children of
    // their own are listed now, which reads the grandchildren.
    for (const auto& child : node->Children)
        if (child->Children.empty())
            children.push_back(child.get());
    ReadChildren(children, false);
}

void cDirectoryNodes::ReadChildren(const std::vector<cDirNode*>& nodes, bool placeholders)
{
    QStringList folders;
    for (const cDirNode* node : nodes)
        folders << FolderOf(node);
    std::vector<cTimedListing> listings;
    if (SuppressError) {
        // An unmounted drive has no folder: nothing to list, nothing to wait for.
        QStringList present;
        for (const QString& f : folders)
            if (!f.isEmpty())
                present << f;
        // Results are paired with folders by position: next walks the found listings alongside
        // folders, and each absent drive gets an empty listing.
        std::vector<cTimedListing> found = ListDirectoriesWithin(present, TimeoutMs);
        std::size_t next = 0;
        for (const QString& f : folders) {
            cTimedListing listing;
            if (!f.isEmpty())
                listing = std::move(found[next++]);
            listings.push_back(std::move(listing));
        }
    } else {
        for (const QString& f : folders) {
            cTimedListing listing;
            if (!f.isEmpty())
                listing.Error = ListDirectory(f, listing.Entries);
            listings.push_back(std::move(listing));
        }
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        cDirNode* node = nodes[i];
        std::vector<QString> names;
        // Only real directories are nodes: links are never followed.
        for (const cDirEntry& e : listings[i].Entries)
            if (e.Kind == cEntryKind::Directory && e.NameRoundTrips)
                names.push_back(e.Name);
        names = SortedNames(std::move(names));
        // Only the full mark spreads to directories read later; a directory marked alone does not.
        const int inherited = (node->Mark & 4) ? 5 : 0;
        std::vector<std::unique_ptr<cDirNode>> children;
        children.reserve(names.size());
        for (QString& name : names) {
            auto child = std::make_unique<cDirNode>();
            child->Name = std::move(name);
            child->Parent = node;
            child->Row = int(children.size());
            child->Mark = inherited;
            child->Placeholder = placeholders;
            children.push_back(std::move(child));
        }
        // The observer hears of the change only when there are children to attach, and both calls
        // bracket the replacement of the children vector.
        if (Observer && !children.empty())
            Observer->BeforeAttach(node, int(children.size()));
        node->Children = std::move(children);
        // Rows have changed, so the name index is dropped and rebuilt on the next search.
        node->Index.clear();
        node->Indexed = false;
        // The counts match the inherited marks: all children are full and marked when they
        // inherited 5, and none otherwise.
        node->FullChildren = inherited == 5 ? int(node->Children.size()) : 0;
        node->MarkedChildren = node->FullChildren;
        if (Observer && !node->Children.empty())
            Observer->AfterAttach(node);
    }
}

void cDirectoryNodes::EnsureChildren(cDirNode* node)
{
    // With read-ahead a node's children are read when its parent is opened; without, when it is.
    if (!DoPreview)
        Expand(node);
    else if (node->Parent)
        Expand(node->Parent);
}

std::vector<int>* cDirectoryNodes::ChildrenNamed(cDirNode* node, const QString& lowerName)
{
    if (!node->Indexed) {
        node->Index.clear();
        node->Index.reserve(qsizetype(node->Children.size()));
        for (const auto& child : node->Children)
            node->Index[child->Name.toLower()].push_back(child->Row);
        node->Indexed = true;
    }
    const auto it = node->Index.find(lowerName);
    return it == node->Index.end() ? nullptr : &it.value();
}

cDirNode* cDirectoryNodes::Find(const QString& path, bool expand, cDirNode** deepest)
{
    cDirNode* node = FRoot.get();
    if (deepest)
        *deepest = node;
    if (!node)
        return nullptr;
    for (const QString& name : Components(path)) {
        if (expand)
            EnsureChildren(node);
        const std::vector<int>* rows = ChildrenNamed(node, name.toLower());
        if (!rows)
            return nullptr;
        // Starts with the first row matching the name when case is ignored, then takes any row
        // spelled exactly the same. With "Data" and "data" both present, a search for "data" picks
        // the second.
        cDirNode* next = node->Children[std::size_t(rows->front())].get();
        for (const int row : *rows)
            if (node->Children[std::size_t(row)]->Name == name)
                next = node->Children[std::size_t(row)].get();
        node = next;
        if (deepest)
            *deepest = node;
    }
    return node;
}

// --- Marks ---------------------------------------------------------------------------------------

int cDirectoryNodes::ChildBits(const cDirNode* node)
{
    // A node without children has no child bits, so a leaf marked alone keeps mark 1 rather than
    // 5.
    if (node->Children.empty())
        return 0;
    // Bit 2 is set only when every child has mark 5, for example 3 of 3; bit 1 is set when at
    // least one child has any mark.
    if (node->FullChildren == int(node->Children.size()))
        return 4;
    return node->MarkedChildren > 0 ? 2 : 0;
}

void cDirectoryNodes::SetMark(cDirNode* node, int mark)
{
    if (node->Mark == mark)
        return;
    if (cDirNode* parent = node->Parent) {
        // The parent's counts move by the change: going from 5 to 0 takes one from both
        // FullChildren and MarkedChildren.
        parent->FullChildren += int(mark == 5) - int(node->Mark == 5);
        parent->MarkedChildren += int(mark != 0) - int(node->Mark != 0);
    }
    node->Mark = mark;
}

void cDirectoryNodes::SetSubtreeMark(cDirNode* node, int mark)
{
    // An explicit stack is used instead of recursion, so deep trees cannot exhaust the call stack.
    std::vector<cDirNode*> stack{node};
    while (!stack.empty()) {
        cDirNode* n = stack.back();
        stack.pop_back();
        SetMark(n, mark);
        for (const auto& child : n->Children)
            stack.push_back(child.get());
    }
}

void cDirectoryNodes::UpdateAncestors(cDirNode* node)
{
    for (cDirNode* parent = node->Parent; parent; parent = parent->Parent) {
        // Keeps each ancestor's own bit 0 and recomputes bits 1 and 2 from its counts. The walk
        // stops at the first ancestor that does not change, since those above it depend only on
        // its mark.
        const int mark = (parent->Mark & 1) | ChildBits(parent);
        if (mark == parent->Mark)
            break;
        SetMark(parent, mark);
    }
}

cDirNode* cDirectoryNodes::MarkEntry(const QString& entry, cDirNode** deepest)
{
    // A trailing "*" marks the directory and every node already read below it with 5; children
    // read later inherit 5 in ReadChildren.
    const bool subtree = entry.endsWith(u'*');
    // Find expands on the way, so an entry deep in an unread part of the tree reads what it needs.
    cDirNode* node = Find(subtree ? entry.chopped(1) : entry, true, deepest);
    if (!node)
        return nullptr;
    if (subtree)
        SetSubtreeMark(node, 5);
    else
        // The directory itself; what its children carry stays shown.
        SetMark(node, 1 | ChildBits(node));
    UpdateAncestors(node);
    return node;
}

int cDirectoryNodes::SetSelections(const QStringList& selections, std::vector<int>* successes,
                                   std::vector<int>* failures)
{
    int failed = 0;
    for (int i = 0; i < selections.size(); ++i) {
        if (MarkEntry(selections[i])) {
            if (successes)
                successes->push_back(i);
        } else {
            ++failed;
            if (failures)
                failures->push_back(i);
        }
    }
    return failed;
}

int cDirectoryNodes::GetSelections(QStringList& selections) const
{
    const int before = int(selections.size());
    if (!FRoot)
        return 0;
    // Depth first in tree order, without recursion (trees can be deep).
    std::vector<const cDirNode*> stack{FRoot.get()};
    while (!stack.empty()) {
        const cDirNode* node = stack.back();
        stack.pop_back();
        // An unmarked node is skipped with its whole subtree: any marked child would have set bit
        // 1 on it, so mark 0 means nothing below is marked.
        if (node->Mark == 0)
            continue;
        if (node->Mark & 1) {
            // A fully selected directory gives one "\a\*" entry and its subtree is not visited. A
            // directory selected alone gives "\a\", and the walk continues into its children.
            const bool all = node->Mark & 4;
            selections << PathOf(node) + (all ? QStringLiteral("*") : QString());
            if (all)
                continue;
        }
        // Children are pushed in reverse so that they pop in tree order.
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back(it->get());
    }
    return int(selections.size()) - before;
}

void cDirectoryNodes::ClearSelections()
{
    if (FRoot)
        SetSubtreeMark(FRoot.get(), 0);
}

bool cDirectoryNodes::IsSelectable(const QString& entry)
{
    return Find(entry.endsWith(u'*') ? entry.chopped(1) : entry, false) != nullptr;
}

void cDirectoryNodes::ClickMark(cDirNode* node, bool shift)
{
    if (!node)
        return;
    if (shift) {
        // Shift toggles only bit 0 and keeps the child bits, so 5 becomes 4. A node with no
        // children and no placeholder cannot keep bit 2, so it drops to 0.
        int mark = node->Mark ^ 1;
        if (mark == 4 && !node->HasChildren())
            mark = 0;
        SetMark(node, mark);
    } else {
        // A plain click clears the whole subtree when the node itself was selected; otherwise it
        // selects the node with everything below it (mark 5).
        SetSubtreeMark(node, (node->Mark & 1) ? 0 : 5);
    }
    UpdateAncestors(node);
}
