/*
 * Warns a user who has completed fewer than NoviceRuns runs before an advanced dialog opens, and
 * asks whether to go on. NoviceCheck shows the dialog only while Parameters.Runs is below that
 * count, and returns true only when the user presses Yes. Ticking the box raises Runs to the limit
 * when the dialog closes, so later checks pass without asking. No is the default button.
 */
#include "app/ui/NoviceDlg.h"

#include "model/Global.h"
#include "model/Help.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TNoviceDlg::TNoviceDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("NoviceDlg"));
    setWindowTitle(QStringLiteral("Novice?") + QStringLiteral(" - ") + ApplicationTitle());
    Line1Lbl =
        new QLabel(QStringLiteral("You have run Nerolt less than %1 times so far.").arg(NoviceRuns), this);
    Line2Lbl = new QLabel(
        QStringLiteral("Advanced options like the following may lead to undesired results."), this);
    Line3Lbl = new QLabel(QStringLiteral("Do you wish to continue?"), this);
    DontShowChk = new QCheckBox(QStringLiteral("&Don't show this warning in the future"), this);
    YesBtn = new QPushButton(QStringLiteral("&Yes"), this);
    NoBtn = new QPushButton(QStringLiteral("&No"), this);
    Line1Lbl->setObjectName(QStringLiteral("Line1Lbl"));
    Line2Lbl->setObjectName(QStringLiteral("Line2Lbl"));
    Line3Lbl->setObjectName(QStringLiteral("Line3Lbl"));
    DontShowChk->setObjectName(QStringLiteral("DontShowChk"));
    YesBtn->setObjectName(QStringLiteral("YesBtn"));
    NoBtn->setObjectName(QStringLiteral("NoBtn"));
    if (Parameters.Programm.pTooltips) {
        DontShowChk->setToolTip(QStringLiteral("Stop this warning for good"));
        YesBtn->setToolTip(QStringLiteral("Open the dialog"));
        NoBtn->setToolTip(QStringLiteral("Do not open the dialog"));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesBtn);
    buttons->addWidget(NoBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Line1Lbl);
    layout->addWidget(Line2Lbl);
    layout->addWidget(Line3Lbl);
    layout->addSpacing(8);
    layout->addWidget(DontShowChk);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Enter answers No, so the advanced dialog stays closed unless Yes is chosen.
    NoBtn->setDefault(true);
    NoBtn->setFocus();
}

// Every way of closing the dialog passes through here, including Yes, No and Escape. A ticked box
// therefore counts whatever the answer was: Runs becomes NoviceRuns, and the next NoviceCheck
// returns true at once.
void TNoviceDlg::done(int result)
{
    if (DontShowChk->isChecked())
        Parameters.Runs = NoviceRuns;
    QDialog::done(result);
}

void TNoviceDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(htIntroduction);
        return;
    }
    QDialog::keyPressEvent(event);
}

// For example, with Runs one below NoviceRuns, the dialog opens and its answer decides the result.
// Once Runs has reached NoviceRuns, the result is true without showing anything.
bool NoviceCheck(QWidget* parent)
{
    if (Parameters.Runs >= NoviceRuns)
        return true;
    TNoviceDlg dlg(parent);
    // exec runs the dialog modally. Only Yes leads to Accepted.
    return dlg.exec() == QDialog::Accepted;
}
