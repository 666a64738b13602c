#pragma once

#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QMenu;

// The pop-up menu of an edit field that accepts variables: "Insert variable", "Insert constant" and
// "Insert auxiliary function". Each item carries a tag (100 + n, 200 + n, 300 + n for entry n of
// VariableNames) in its data and the variable's name as caption.

// What a menu offers: entries of VariableNames in order, 0 for a separator.
struct cVariableMenuItems
{
    std::vector<int> Variables; // offered by "Insert variable" and "Insert constant"
    std::vector<int> Functions; // offered by "Insert auxiliary function"
};

// Every variable, as file-name, command and text fields offer them.
extern const cVariableMenuItems AllVariableItems;
// The drive variables of drive fields.
extern const cVariableMenuItems DriveVariableItems;
// The directory, user and date variables of directory fields.
extern const cVariableMenuItems DirectoryVariableItems;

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
