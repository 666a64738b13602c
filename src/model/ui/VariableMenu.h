#pragma once

#include <QPointer>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

// The pop-up menu of an edit field that accepts variables: "Insert variable", "Insert constant" and
// "Insert auxiliary function". Each item carries a tag (100 + n, 200 + n, 300 + n for entry n of
// VariableNames) in its data and the variable's name as caption.

// What a menu offers: entries of VariableNames in order, 0 for a separator.
struct cVariableMenuItems
{
    std::vector<int> Variables; // offered by "Insert variable" and "Insert constant"
    std::vector<int> Functions; // offered by "Insert auxiliary function"
};

// Every variable, as file-name, command and text fields offer them (the program options' fields).
extern const cVariableMenuItems AllVariableItems;
// The drive variables of drive fields.
extern const cVariableMenuItems DriveVariableItems;
// The directory, user and date variables of directory fields.
extern const cVariableMenuItems DirectoryVariableItems;
// The options' file-name fields (sound, message, key and test files): the drive and directory
// variables, with the file-name functions.
extern const cVariableMenuItems FileNameVariableItems;
// The options' command fields: names, profile and log file, drives, directories and dates.
extern const cVariableMenuItems CommandVariableItems;
// The options' alternative label: names, profile and dates.
extern const cVariableMenuItems LabelVariableItems;
// The batch editor's profile field: the user name and dates, with the file-name functions.
extern const cVariableMenuItems ProfileVariableItems;

// Inserts at the caret of the edit, replacing its selection, what the item tag selects: the
// variable's name between percent signs, its current value, or the function call with the caret
// between its parentheses. Nothing for a null edit or a tag that names no entry.
void InsertVariable(int tag, QLineEdit* edit);

// Adds the three submenus to menu. A click on an item inserts into the edit that target gives at that
// moment (nothing when it gives none). The submenus are named namePrefix + "VariablesMnu",
// "ConstantsMnu" and "FunctionsMnu" (the last is left out when items has no functions).
void AddVariableSubmenus(QMenu* menu, const cVariableMenuItems& items,
                         const std::function<QLineEdit*()>& target, const QString& namePrefix = QString());

// Gives an edit its variable menu: the hint "Right-click for commands", and a right click that focuses
// the edit (with the caret at its end when it was not focused) and opens the menu, whose items insert
// into this edit. Returns the menu (owned by the edit) so that a dialog can add its own items.
QMenu* AttachVariableMenu(QLineEdit* edit, const cVariableMenuItems& items,
                          const QString& namePrefix = QString());

// What a right click does to the edit before its menu opens.
void FocusForInsertion(QLineEdit* edit);

// The field that shared buttons and popup menus act on (a dialog's remembered Edit): set when the user
// right-clicks a field that shares a menu, or enters one of the controls of a field's row.
class cRememberedEdit
{
public:
    QLineEdit* Edit() const { return Field.data(); }
    void Remember(QLineEdit* edit) { Field = edit; }
    void Forget() { Field.clear(); }
    // For AddVariableSubmenus: always the field remembered at the moment of the click.
    std::function<QLineEdit*()> Target() const;

private:
    QPointer<QLineEdit> Field;
};

// A menu owned by Owner whose variable items insert into the remembered field (nothing while there is
// none). Named namePrefix + "Pop".
QMenu* MakeSharedVariableMenu(QWidget* owner, const cVariableMenuItems& items, const cRememberedEdit& memory,
                              const QString& namePrefix);
// Gives an edit a shared menu: the hint "Right-click for commands", and a right click that remembers
// the edit, focuses it with the caret at its end and opens the menu.
void AttachSharedMenu(QLineEdit* edit, QMenu* menu, cRememberedEdit& memory);
// Entering Control (focus or mouse press) remembers Field.
void RememberOnEnter(QWidget* control, QLineEdit* field, cRememberedEdit& memory);
