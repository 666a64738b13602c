#pragma once

#include "model/ui/DialogButtons.h"

#include <QDialog>
#include <QString>

#include <functional>

class QKeyEvent;
class QShowEvent;

// What every configuration dialog shares: the caption "<title> - " + the application title, hints that
// show only while the program option for tool tips is on, F1 and a Help button that open the dialog's
// help topic (MyHelpContext), the OK/Cancel/Help row, fields that turn red when a check fails, and
// text fields that drop pasted line breaks.
class TDialogFrame : public QDialog
{
    Q_OBJECT
public:
    TDialogFrame(QWidget* parent, const QString& title, const QString& helpContext);

    // The help topic F1 and the Help button open; a dialog with pages changes it as pages change.
    QString MyHelpContext;

    // Sets the caption to title + " - " + the application title.
    void SetTitle(const QString& title);

    // Makes the OK/Cancel/Help row: OK runs OkClicked, Cancel rejects, Help shows the help topic.
    // The caller puts Row into its layout.
    cOkCancelHelp AddOkCancelHelp(bool autoDefault = false);
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    void ShowHelp();

protected:
    // OK: the dialog's checks; accepts unless overridden.
    virtual void OkClicked();
    // The hints of all controls are applied as the dialog shows, and its text fields take one line.
    void showEvent(QShowEvent* event) override;
    // F1 anywhere in the dialog shows the help topic.
    void keyPressEvent(QKeyEvent* event) override;
};

// Hints. A control's hint is kept beside it (property "Hint") and shown as its tool tip only while
// the program option pTooltips is on.
void SetHint(QWidget* control, const QString& hint);
QString HintOf(const QWidget* control);
// Takes the tool tips of root and its children as their hints and shows them as the option says.
void ApplyHints(QWidget* root);

// A field that failed a check is red, else white.
void MarkField(QWidget* field, bool failed);
bool FieldMarked(const QWidget* field);

// Tests see the help topics instead of a PDF viewer; an empty function restores ShowHelpTopic.
using cHelpHandler = std::function<void(const QString& topic)>;
void SetDialogHelpHandler(cHelpHandler handler);
