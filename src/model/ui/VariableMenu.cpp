/*
 * Builds "Insert variable", "Insert constant" and "Insert auxiliary function" submenus from lists
 * of variable numbers, and inserts the chosen entry into a line edit. Each action stores a tag: a
 * base of 100, 200 or 300 plus the number. When triggered, an action asks a target function for
 * the edit, so one menu can serve several fields. cRememberedEdit holds the field last entered or
 * right-clicked, and its Target returns that field when an item is chosen. AttachVariableMenu ties
 * a menu to one edit; MakeSharedVariableMenu, AttachSharedMenu and RememberOnEnter together share
 * one menu across a page's fields.
 */
#include "model/ui/VariableMenu.h"

#include "model/Variables.h"

#include <QAction>
#include <QLineEdit>
#include <QEvent>
#include <QMenu>

namespace {

// Both ends are included, so Range(22, 28) gives seven numbers; the result is empty when first >
// last.
std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

// The parts are joined in the order given, and duplicates are kept.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const std::vector<int>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The date and time variables in the order the menus show them.
const std::vector<int> DateItems = Join({{43, 15, 16, 17, 40, 18, 41, 19, 20, 21, 42}, Range(22, 28)});

// A 0 in numbers becomes a separator; any other n is named by VariableNames at index n.
QMenu* AddSubmenu(QMenu* menu, const QString& title, const QString& name, const std::vector<int>& numbers,
                  int tagBase, const std::function<QLineEdit*()>& target)
{
    QMenu* submenu = menu->addMenu(title);
    submenu->setObjectName(name);
    for (const int n : numbers) {
        if (n == 0) {
            submenu->addSeparator();
            continue;
        }
        QAction* item = submenu->addAction(VariableNames.at(static_cast<std::size_t>(n)));
        // Number 15 in the constants submenu, for example, gets tag 215.
        const int tag = tagBase + n;
        item->setData(tag);
        // The edit is looked up only when the item is chosen; a null target or a null edit inserts
        // nothing. The connection ends when the submenu is destroyed.
        QObject::connect(item, &QAction::triggered, submenu, [tag, target] {
            if (QLineEdit* edit = target ? target() : nullptr)
                InsertVariable(tag, edit);
        });
    }
    return submenu;
}

} // namespace

// Variables fills both the variable and the constant submenus, and Functions fills the function
// submenu; a 0 entry becomes a separator.
const cVariableMenuItems AllVariableItems{
    Join({Range(1, 8), {33, 34, 31, 32, 9, 35}, Range(10, 14), {0}, DateItems}), {29, 30, 36, 37}};
const cVariableMenuItems DriveVariableItems{{1, 3, 5, 7, 33, 31, 9, 35, 10, 11, 12, 13, 14}, {29}};
const cVariableMenuItems DirectoryVariableItems{Join({{2, 4, 6, 8, 34, 32, 0}, DateItems}), {30}};
const cVariableMenuItems FileNameVariableItems{Join({Range(1, 8), {33, 34, 31, 32, 9, 35}, Range(10, 14)}),
                                               {29, 30, 36, 37}};
const cVariableMenuItems CommandVariableItems{
    Join({{1, 2, 38, 39}, Range(3, 8), {33, 34, 31, 32, 9, 35}, Range(10, 14), {0}, DateItems}), {29, 30, 36, 37}};
const cVariableMenuItems LabelVariableItems{Join({{1, 2, 38, 0}, DateItems}), {29, 30, 36, 37}};
const cVariableMenuItems ProfileVariableItems{Join({{2}, DateItems}), {36, 37}};

void InsertVariable(int tag, QLineEdit* edit)
{
    if (!edit)
        return;
    const cVariableInsertion insertion = VariableInsertion(tag);
    if (insertion.Text.isEmpty())
        return;
    // The text goes in at the caret and replaces any selection.
    edit->insert(insertion.Text);
    // The caret is then moved back by CaretBack, never below 0. Inserting six characters with
    // CaretBack 1 leaves the caret before the last of them.
    if (insertion.CaretBack > 0)
        edit->setCursorPosition(qMax(0, edit->cursorPosition() - insertion.CaretBack));
}

void AddVariableSubmenus(QMenu* menu, const cVariableMenuItems& items,
                         const std::function<QLineEdit*()>& target, const QString& namePrefix)
{
    // The names are filled on first use, while entry 1 is still empty.
    if (VariableNames[1].isEmpty())
        InitVariableNames();
    // Both of these submenus list items.Variables; only the tag bases, 100 and 200, tell them
    // apart.
    AddSubmenu(menu, QStringLiteral("Insert variable"), namePrefix + QStringLiteral("VariablesMnu"),
               items.Variables, 100, target);
    AddSubmenu(menu, QStringLiteral("Insert constant"), namePrefix + QStringLiteral("ConstantsMnu"),
               items.Variables, 200, target);
    // The function submenu is left out when there are no functions.
    if (!items.Functions.empty())
        AddSubmenu(menu, QStringLiteral("Insert auxiliary function"),
                   namePrefix + QStringLiteral("FunctionsMnu"), items.Functions, 300, target);
}

namespace {
// Remembers a field when one of its row's controls is entered.
class cEnterWatcher : public QObject
{
public:
    cEnterWatcher(QObject* parent, QLineEdit* field, cRememberedEdit& memory)
        : QObject(parent), Field(field), Memory(memory)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Entering any watched control, by focus or by a click, remembers the row's field rather
        // than the control itself.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            Memory.Remember(Field);
        return QObject::eventFilter(watched, event);
    }

private:
    // As a QPointer, a field that has been deleted reads as null. Memory is a reference, so it
    // must outlive the watcher.
    QPointer<QLineEdit> Field;
    cRememberedEdit& Memory;
};
} // namespace

std::function<QLineEdit*()> cRememberedEdit::Target() const
{
    // Captures this, so the cRememberedEdit must outlive every menu built on it. Edit() is read
    // each time an item is chosen.
    return [this] { return Edit(); };
}

QMenu* MakeSharedVariableMenu(QWidget* owner, const cVariableMenuItems& items, const cRememberedEdit& memory,
                              const QString& namePrefix)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(namePrefix + QStringLiteral("Pop"));
    AddVariableSubmenus(menu, items, memory.Target(), namePrefix);
    return menu;
}

void AttachSharedMenu(QLineEdit* edit, QMenu* menu, cRememberedEdit& memory)
{
    edit->setToolTip(QStringLiteral("Right-click for commands"));
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    // memory is captured by reference. The edit is remembered before the popup, so the shared
    // menu's items insert into this field.
    QObject::connect(edit, &QWidget::customContextMenuRequested, menu, [edit, menu, &memory](const QPoint& pos) {
        memory.Remember(edit);
        FocusForInsertion(edit);
        menu->popup(edit->mapToGlobal(pos));
    });
}

void RememberOnEnter(QWidget* control, QLineEdit* field, cRememberedEdit& memory)
{
    // The watcher is a child of the control, so it is deleted with it.
    control->installEventFilter(new cEnterWatcher(control, field, memory));
}

void FocusForInsertion(QLineEdit* edit)
{
    // An edit that already has focus keeps its caret and selection. Otherwise it takes focus with
    // the caret at the end and nothing selected, so the insertion is appended.
    if (!edit || edit->hasFocus())
        return;
    edit->setFocus(Qt::MouseFocusReason);
    edit->deselect();
    edit->setCursorPosition(int(edit->text().size()));
}

QMenu* AttachVariableMenu(QLineEdit* edit, const cVariableMenuItems& items, const QString& namePrefix)
{
    // The menu is a child of the edit and goes with it; its target always returns that edit.
    auto* menu = new QMenu(edit);
    menu->setObjectName(namePrefix + QStringLiteral("Pop"));
    AddVariableSubmenus(
        menu, items, [edit] { return edit; }, namePrefix);
    edit->setToolTip(QStringLiteral("Right-click for commands"));
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, menu, [edit, menu](const QPoint& pos) {
        FocusForInsertion(edit);
        menu->popup(edit->mapToGlobal(pos));
    });
    return menu;
}
