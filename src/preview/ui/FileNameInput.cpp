/*
 * Asks for a new name in a line edit and shows, beside the buttons, the name's length added to n1
 * and to n2, so the resulting source and destination path lengths are visible while typing. OK is
 * enabled only while the name is not empty. The caller sets n1 and n2 first, then calls SetName,
 * which runs InputEdtChange once; after that, textChanged keeps the counts current.
 */
#include "preview/ui/FileNameInput.h"

#include "engine/ui/Controls.h"
#include "model/HelpTopics.h"
#include "preview/ListCommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFileNameInputDlg::TFileNameInputDlg(QWidget* parent) : TDialogFrame(parent, QStringLiteral("Rename"), htList)
{
    setWindowTitle(QStringLiteral("Rename - ") + ListBoxCaption());
    auto* root = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    PromptLbl = MakeLabel(this, "PromptLbl", QStringLiteral("New name:"));
    InputEdt = new QLineEdit(this);
    InputEdt->setObjectName(QStringLiteral("InputEdt"));
    InputEdt->setMinimumWidth(672);
    line->addWidget(PromptLbl);
    line->addWidget(InputEdt, 1);
    root->addLayout(line);

    Count1aLbl = MakeLabel(this, "Count1aLbl", QStringLiteral("Characters in the source:"));
    Count1bLbl = MakeLabel(this, "Count1bLbl", QStringLiteral("0"));
    Count2aLbl = MakeLabel(this, "Count2aLbl", QStringLiteral("Characters in the destination:"));
    Count2bLbl = MakeLabel(this, "Count2bLbl", QStringLiteral("0"));
    const cOkCancelHelp buttons = AddOkCancelHelp();
    // Each insert moves at on by one, so the labels and spacings follow in the order written.
    int at = 1; // after the row's stretch: the counts stand right, beside the buttons
    buttons.Row->insertWidget(at++, Count1aLbl);
    buttons.Row->insertWidget(at++, Count1bLbl);
    buttons.Row->insertSpacing(at++, 12);
    buttons.Row->insertWidget(at++, Count2aLbl);
    buttons.Row->insertWidget(at++, Count2bLbl);
    buttons.Row->insertSpacing(at++, 12);
    root->addLayout(buttons.Row);
    // The edit starts empty, so OK starts disabled; InputEdtChange enables it.
    OKBtn->setEnabled(false);
    connect(InputEdt, &QLineEdit::textChanged, this, &TFileNameInputDlg::InputEdtChange);
    // The dialog takes its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFileNameInputDlg::SetName(const QString& name)
{
    InputEdt->setText(name);
    InputEdt->deselect();
    // For example, a name of 7 characters puts the caret at (7 + 1) / 2 = 4, and one of 6
    // characters puts it at 3.
    InputEdt->setCursorPosition(int((name.size() + 1) / 2));
    // Called directly because setText sends no textChanged when the text is unchanged, and the
    // counts and OK still need updating.
    InputEdtChange();
}

void TFileNameInputDlg::InputEdtChange()
{
    const int length = int(InputEdt->text().size());
    // For example, with n1 = 40 and the name "report.txt" of 10 characters, the count shows 50.
    Count1bLbl->setText(QString::number(n1 + length));
    Count2bLbl->setText(QString::number(n2 + length));
    // An empty name can't be confirmed.
    OKBtn->setEnabled(length > 0);
}
