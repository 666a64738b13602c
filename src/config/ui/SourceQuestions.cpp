/*
 * Builds the two questions for empty lists: one shows the current directory selection and offers
 * to add it to the list of directories to search, and the other offers *.* for the list of files
 * to compare. Each answer button ends the dialog through done with its own result code, so exec
 * returns mrAll, mrYes or mrNo. Both dialogs share one title, have no context-help button and are
 * fixed in size and centred on the primary screen at the end of their constructors.
 */
#include "config/ui/SourceQuestions.h"

#include "config/Source.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/ui/DialogButtons.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QLabel* TextLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text makes paths and names show literally, with no rich-text markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* AnswerButton(QDialog* dialog, const char* name, const QString& caption, int result)
{
    QPushButton* button = MakeButton(dialog, name, caption);
    // The result is captured by value, so each button keeps its own code.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return button;
}

void SetUpQuestion(QDialog* dialog)
{
    dialog->setWindowTitle(QStringLiteral("Source - ") + ApplicationTitle());
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void CentreOnScreen(QDialog* dialog)
{
    dialog->adjustSize();
    // The size is fixed from the layout at this point, so labels must be filled before this call
    // to count toward it.
    dialog->setFixedSize(dialog->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // Stretches on both sides centre the buttons.
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    return row;
}
} // namespace

TEmptyDirectoriesDlg::TEmptyDirectoriesDlg(QWidget* parent) : QDialog(parent)
{
    SetUpQuestion(this);
    auto* layout = new QVBoxLayout(this);
    Info1Lbl =
        TextLabel(this, "Info1Lbl", QStringLiteral("The list of directories to be searched is empty."));
    Info2Lbl = TextLabel(
        this, "Info2Lbl",
        QStringLiteral("As long as the list is empty you can leave the configuration only by Cancel."));
    Info3Lbl = TextLabel(this, "Info3Lbl", QStringLiteral("This is your current selection:"));
    DirectoryLbl = TextLabel(this, "DirectoryLbl", QString());
    QFont bold = DirectoryLbl->font();
    bold.setBold(true);
    DirectoryLbl->setFont(bold);
    // DirectoryLbl starts empty; its minimum width of 420 is what counts in the size fixed by
    // CentreOnScreen.
    DirectoryLbl->setMinimumWidth(420);
    QuestionLbl =
        TextLabel(this, "QuestionLbl", QStringLiteral("Do you want to add this selection to the list?"));
    for (QLabel* label : {Info1Lbl, Info2Lbl, Info3Lbl, DirectoryLbl, QuestionLbl})
        layout->addWidget(label);
    AllBtn = AnswerButton(this, "AllBtn", QStringLiteral("Yes, with subdirectories"), mrAll);
    YesBtn = AnswerButton(this, "YesBtn", QStringLiteral("Yes"), mrYes);
    NoBtn = AnswerButton(this, "NoBtn", QStringLiteral("No"), mrNo);
    // Enter chooses adding with subdirectories.
    AllBtn->setDefault(true);
    layout->addLayout(ButtonRow({AllBtn, YesBtn, NoBtn}));
    CentreOnScreen(this);
}

TEmptyFilesDlg::TEmptyFilesDlg(QWidget* parent) : QDialog(parent)
{
    SetUpQuestion(this);
    auto* layout = new QVBoxLayout(this);
    Info1Lbl =
        TextLabel(this, "Info1Lbl",
                  QStringLiteral("The three lists of files to be compared, enforced or deleted are empty."));
    Info2Lbl = TextLabel(
        this, "Info2Lbl",
        QStringLiteral("As long as the lists are empty you can leave the configuration only by Cancel."));
    QuestionLbl = TextLabel(
        this, "QuestionLbl",
        QStringLiteral("Do you want to add *.*, i.e. all files, to the list of files to be compared?"));
    for (QLabel* label : {Info1Lbl, Info2Lbl, QuestionLbl})
        layout->addWidget(label);
    YesBtn = AnswerButton(this, "YesBtn", QStringLiteral("Yes"), mrYes);
    NoBtn = AnswerButton(this, "NoBtn", QStringLiteral("No"), mrNo);
    // Enter chooses adding all files.
    YesBtn->setDefault(true);
    layout->addLayout(ButtonRow({YesBtn, NoBtn}));
    CentreOnScreen(this);
}
