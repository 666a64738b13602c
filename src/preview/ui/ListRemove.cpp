/*
 * Builds a yes/no question dialog about one file pair: a question icon, a situation text, a hint,
 * two compare buttons, the question, and Yes/No buttons that accept or reject the dialog. The
 * compare buttons copy their caption and enabled state from two QActions once, at construction. A
 * click does not trigger the action. It runs the OnCompareInternally or OnCompareExternally
 * callback, which the caller sets after construction, with that button disabled meanwhile. The two
 * subclasses only supply the situation and question texts: one asks to remove the pair from the
 * preview, the other to transfer its properties only.
 */
#include "preview/ui/ListRemove.h"

#include "engine/ui/Controls.h"
#include "preview/ListCommands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Word wrap lets the long situation and question texts break inside the column width fixed by the
// strut below.
QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    QLabel* l = MakeLabel(parent, name, text);
    l->setWordWrap(true);
    return l;
}

// A button that copies the caption (without its accelerator) and the state of a list item.
QPushButton* ButtonLike(QWidget* parent, const char* name, const QAction* item)
{
    // A null action gives an empty, disabled button; removing every '&' turns "Compare
    // &internally" into "Compare internally".
    QString caption = item ? item->text() : QString();
    QPushButton* b = MakeButton(parent, name, caption.remove(u'&'));
    b->setEnabled(item && item->isEnabled());
    return b;
}

// Runs a comparison with its button disabled meanwhile.
void RunDisabled(QPushButton* button, const std::function<void()>& run)
{
    // The earlier state is restored rather than set to true, so a button that started disabled
    // stays disabled; if run processes events, a second click on the same button cannot start it
    // again.
    const bool was = button->isEnabled();
    button->setEnabled(false);
    if (run)
        run();
    button->setEnabled(was);
}
} // namespace

TListAskDlg::TListAskDlg(QWidget* parent, const QString& situation, const QString& question,
                         QAction* compareInternally, QAction* compareExternally)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rename - ") + ListBoxCaption());
    auto* root = new QHBoxLayout(this);
    PictureImg = new QLabel(this);
    PictureImg->setObjectName(QStringLiteral("PictureImg"));
    PictureImg->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    root->addWidget(PictureImg, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    // Stretch 1 gives the text column all the width the icon does not need.
    root->addLayout(text, 1);
    SituationLbl = Label(this, "SituationLbl", situation);
    HintLbl = Label(this, "HintLbl", QStringLiteral("For additional certainty you can have this file pair's contents compared:"));
    Compare1Btn = ButtonLike(this, "Compare1Btn", compareInternally);
    Compare2Btn = ButtonLike(this, "Compare2Btn", compareExternally);
    QuestionLbl = Label(this, "QuestionLbl", question);
    YesBtn = MakeButton(this, "YesBtn", QStringLiteral("Yes"), true);
    NoBtn = MakeButton(this, "NoBtn", QStringLiteral("No"), true);
    // Enter answers Yes.
    YesBtn->setDefault(true);
    auto* compare = new QHBoxLayout;
    compare->addWidget(Compare1Btn);
    compare->addWidget(Compare2Btn);
    compare->addStretch(1);
    auto* answer = new QHBoxLayout;
    answer->addStretch(1);
    answer->addWidget(YesBtn);
    answer->addWidget(NoBtn);
    text->addWidget(SituationLbl);
    text->addSpacing(8);
    text->addWidget(HintLbl);
    text->addLayout(compare);
    text->addSpacing(8);
    text->addWidget(QuestionLbl);
    text->addLayout(answer);
    connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The clicks call the stored callbacks; an unset callback only disables and re-enables the
    // button.
    connect(Compare1Btn, &QPushButton::clicked, this, &TListAskDlg::Compare1BtnClick);
    connect(Compare2Btn, &QPushButton::clicked, this, &TListAskDlg::Compare2BtnClick);
    // Wide enough for the texts to break into few lines.
    text->addStrut(440);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TListAskDlg::Compare1BtnClick()
{
    RunDisabled(Compare1Btn, OnCompareInternally);
}

void TListAskDlg::Compare2BtnClick()
{
    RunDisabled(Compare2Btn, OnCompareExternally);
}

// Only the two texts differ from the base dialog.
TListRemoveDlg::TListRemoveDlg(QWidget* parent, QAction* compareInternally, QAction* compareExternally)
    : TListAskDlg(parent, QStringLiteral("This file pair has identical sizes and date-time stamps."),
                  QStringLiteral("Do you want to remove this file pair from the preview?"), compareInternally,
                  compareExternally)
{
}

TListUncopyDlg::TListUncopyDlg(QWidget* parent, QAction* compareInternally, QAction* compareExternally)
    : TListAskDlg(parent,
                  QStringLiteral("This file pair has identical sizes and date-time stamps. It only differs in the "
                                 "properties (= attributes, permissions, owner)."),
                  QStringLiteral("Do you want to mark this file pair so that only the properties will be "
                                 "transferred but not the contents?"),
                  compareInternally, compareExternally)
{
}
