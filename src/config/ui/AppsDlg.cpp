/*
 * Lets the user pick a window title into an edit and, on OK, puts the edit's text into the combo
 * box handed to the constructor. Clicking a list row or selecting it from the keyboard copies its
 * text into the edit, where the user can trim it. Each change of the edit enables Verify only
 * while the edit has text. Verify shows the text with its variables expanded.
 */
#include "config/ui/AppsDlg.h"

#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/WindowList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TAppsDlg::TAppsDlg(QComboBox* appCbo, QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Applications"), htAutomation), AppCbo(appCbo)
{
    setObjectName(QStringLiteral("AppsDlg"));
    InstructionLbl =
        new QLabel(QStringLiteral("Here is a list of all currently running applications.\n\n"
                                  "Select the desired application. Then remove the parts that do "
                                  "not belong to the name of the application from your selection."),
                   this);
    InstructionLbl->setObjectName(QStringLiteral("InstructionLbl"));
    InstructionLbl->setTextFormat(Qt::PlainText);
    InstructionLbl->setWordWrap(true);

    auto* availableLbl = new QLabel(QStringLiteral("Available applications:"), this);
    AvailableLst = new QListWidget(this);
    AvailableLst->setObjectName(QStringLiteral("AvailableLst"));
    // Titles are shown sorted alphabetically, not in window order.
    AvailableLst->setSortingEnabled(true);
    availableLbl->setBuddy(AvailableLst);

    auto* selectedLbl = new QLabel(QStringLiteral("Selected application:"), this);
    // The edit starts from the combo's current text, so reopening the picker keeps the earlier
    // choice.
    SelectedEdt = new QLineEdit(appCbo->currentText(), this);
    SelectedEdt->setObjectName(QStringLiteral("SelectedEdt"));
    selectedLbl->setBuddy(SelectedEdt);
    VerifyBtn = MakeButton(this, "VerifyBtn", QStringLiteral("Verify"));
    VerifyBtn->setToolTip(QStringLiteral("Verify search text"));

    // Every shown top-level window of another program that has a title, duplicates included.
    for (const QString& title : WindowList().OtherWindowTitles(true))
        if (!title.isEmpty())
            AvailableLst->addItem(title);

    auto* selected = new QHBoxLayout;
    selected->addWidget(SelectedEdt, 1);
    selected->addWidget(VerifyBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InstructionLbl);
    layout->addSpacing(6);
    layout->addWidget(availableLbl);
    layout->addWidget(AvailableLst, 1);
    layout->addWidget(selectedLbl);
    layout->addLayout(selected);
    layout->addSpacing(6);
    layout->addLayout(AddOkCancelHelp().Row);
    resize(460, 420);

    // A click reads the list's current item, which the click has just made current.
    connect(AvailableLst, &QListWidget::itemClicked, this, [this] { AvailableLstClick(); });
    // A row chosen from the keyboard (arrows, Home, End, a typed letter) fills the name as a click
    // does. Only a selected row counts: the row that merely gets the focus when the list is entered
    // leaves the name the dialog started with.
    connect(AvailableLst, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = AvailableLst->selectedItems();
        if (!chosen.isEmpty())
            SelectedEdt->setText(chosen.front()->text());
    });
    connect(SelectedEdt, &QLineEdit::textChanged, this, &TAppsDlg::SelectedEdtChange);
    connect(VerifyBtn, &QPushButton::clicked, this, &TAppsDlg::VerifyBtnClick);
    // Sets Verify's state for the starting text; the textChanged connection was made after the
    // edit got that text, so it did not fire for it.
    SelectedEdtChange();
}

void TAppsDlg::AvailableLstClick()
{
    if (const QListWidgetItem* item = AvailableLst->currentItem())
        SelectedEdt->setText(item->text());
}

void TAppsDlg::SelectedEdtChange()
{
    VerifyBtn->setEnabled(!SelectedEdt->text().isEmpty());
}

void TAppsDlg::VerifyBtnClick()
{
    // Only shows the expanded text; the edit keeps the text with its variables.
    ShowInformation(QStringLiteral("APPS"), windowTitle(),
                    QStringLiteral("The text to be searched for is:\r\r") + ExpandVariables(SelectedEdt->text()));
}

void TAppsDlg::OkClicked()
{
    // Sets the combo's edit text rather than adding an item to its list.
    AppCbo->setEditText(SelectedEdt->text());
    accept();
}
