/*
 * Implements the shared dialog frame and the helpers for hints and failed fields. Hints live in a
 * "Hint" dynamic property: ApplyHints copies any tool tip not yet recorded into it, then shows or
 * blanks the tool tips by the pTooltips option. The frame runs this on every show, together with
 * KeepOneLine. Help goes to the handler set by SetDialogHelpHandler, or to ShowHelpTopic while
 * none is set.
 */
#include "model/ui/DialogFrame.h"

#include "model/Global.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "model/ui/SingleLineFields.h"

#include <QPalette>
#include <QPushButton>
#include <QKeyEvent>

namespace {
// Shared by every dialog; it is empty until set, which is why ShowHelp tests it.
cHelpHandler HelpHandler;
const char* const HintProperty = "Hint";
const char* const FailedProperty = "FieldFailed";
} // namespace

TDialogFrame::TDialogFrame(QWidget* parent, const QString& title, const QString& helpContext)
    : QDialog(parent), MyHelpContext(helpContext)
{
    SetTitle(title);
}

void TDialogFrame::SetTitle(const QString& title)
{
    setWindowTitle(title + QStringLiteral(" - ") + ApplicationTitle());
}

cOkCancelHelp TDialogFrame::AddOkCancelHelp(bool autoDefault)
{
    const cOkCancelHelp row = MakeOkCancelHelp(this, autoDefault);
    OKBtn = row.OKBtn;
    CancelBtn = row.CancelBtn;
    HelpBtn = row.HelpBtn;
    // The lambda calls OkClicked virtually, so a derived dialog's override runs its checks.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TDialogFrame::ShowHelp);
    return row;
}

void TDialogFrame::ShowHelp()
{
    if (HelpHandler)
        HelpHandler(MyHelpContext);
    else
        ShowHelpTopic(MyHelpContext);
}

void TDialogFrame::OkClicked()
{
    accept();
}

void TDialogFrame::showEvent(QShowEvent* event)
{
    // Runs on each show, so hints or tool tips set while the dialog was hidden take effect.
    ApplyHints(this);
    // Whatever is pasted into a text field ends up on one line of a file.
    KeepOneLine(this);
    QDialog::showEvent(event);
}

void TDialogFrame::keyPressEvent(QKeyEvent* event)
{
    // Only plain F1 opens help; F1 with a modifier goes on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetHint(QWidget* control, const QString& hint)
{
    control->setProperty(HintProperty, hint);
    control->setToolTip(Parameters.Programm.pTooltips ? hint : QString());
}

QString HintOf(const QWidget* control)
{
    const QVariant hint = control->property(HintProperty);
    // A control whose hint was never recorded falls back to its current tool tip.
    return hint.isValid() ? hint.toString() : control->toolTip();
}

void ApplyHints(QWidget* root)
{
    const bool tooltips = Parameters.Programm.pTooltips;
    QList<QWidget*> controls = root->findChildren<QWidget*>();
    controls.prepend(root);
    for (QWidget* w : controls) {
        // Recording only when absent keeps the hint of a control whose tool tip was blanked;
        // otherwise a second pass would take the empty tool tip as its hint.
        if (!w->property(HintProperty).isValid())
            w->setProperty(HintProperty, w->toolTip());
        w->setToolTip(tooltips ? w->property(HintProperty).toString() : QString());
    }
}

void MarkField(QWidget* field, bool failed)
{
    // Red is the colour of a field that failed its check; a field is white otherwise.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, failed ? QColor(255, 0, 0) : QColor(255, 255, 255));
    field->setPalette(palette);
    // The state is kept as a property, so FieldMarked can answer without comparing colours.
    field->setProperty(FailedProperty, failed);
}

bool FieldMarked(const QWidget* field)
{
    // A field that was never marked has no property, which reads as false.
    return field->property(FailedProperty).toBool();
}

void SetDialogHelpHandler(cHelpHandler handler)
{
    HelpHandler = std::move(handler);
}
