/*
 * Builds the "New File" dialog: three large buttons stacked in a fixed-size column, each storing
 * its answer in FAnswer before closing the dialog. Callers read Answer() after the dialog closes,
 * because Profile and Batch both accept it. F1 opens the profile help topic instead of closing
 * anything.
 */
#include "app/ui/NewDlg.h"

#include "model/Global.h"
#include "model/Help.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* BigButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(220, 44);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
    button->setToolTip(hint);
    return button;
}
} // namespace

TNewDlg::TNewDlg(QWidget* parent) : QDialog(parent), FAnswer(mrCancel)
{
    setObjectName(QStringLiteral("NewDlg"));
    setWindowTitle(QStringLiteral("New File"));
    ProfileBtn =
        BigButton(this, "ProfileBtn", QStringLiteral("  Profile"), QStringLiteral("Create a new profile"));
    BatchBtn = BigButton(this, "BatchBtn", QStringLiteral("  Batch file"),
                         QStringLiteral("Create a new batch file"));
    CancelBtn = BigButton(this, "CancelBtn", QStringLiteral("  Cancel"), QStringLiteral("Create nothing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProfileBtn);
    layout->addWidget(BatchBtn);
    layout->addWidget(CancelBtn);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // BigButton always sets a hint, so hints are cleared here afterwards when tool tips are
    // switched off.
    const bool tooltips = Parameters.Programm.pTooltips;
    for (QPushButton* b : {ProfileBtn, BatchBtn, CancelBtn})
        if (!tooltips)
            b->setToolTip(QString());

    connect(ProfileBtn, &QPushButton::clicked, this, [this] {
        FAnswer = mrYes;
        accept();
    });
    // Batch also accepts, so the exec result alone cannot tell Profile from Batch.
    connect(BatchBtn, &QPushButton::clicked, this, [this] {
        FAnswer = mrNo;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        FAnswer = mrCancel;
        reject();
    });
    // Enter presses Cancel, so creating nothing is the default. Escape goes through QDialog to
    // reject and leaves the mrCancel set by the constructor.
    CancelBtn->setDefault(true);
    CancelBtn->setFocus();
}

void TNewDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed here. Every other key goes on to QDialog, which handles Enter and Escape.
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(htProfile);
        return;
    }
    QDialog::keyPressEvent(event);
}
