#include "model/ui/DialogButtons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, bool autoDefault)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(autoDefault);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

QLabel* MakeBuddyLabel(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

void ChainTabOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

cOkCancelHelp MakeOkCancelHelp(QWidget* parent, bool autoDefault)
{
    cOkCancelHelp buttons;
    buttons.OKBtn = MakeButton(parent, "OKBtn", QStringLiteral("OK"), autoDefault);
    buttons.CancelBtn = MakeButton(parent, "CancelBtn", QStringLiteral("Cancel"), autoDefault);
    buttons.HelpBtn = MakeButton(parent, "HelpBtn", QStringLiteral("Help"), autoDefault);
    buttons.OKBtn->setDefault(true);
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch(1);
    buttons.Row->addWidget(buttons.OKBtn);
    buttons.Row->addWidget(buttons.CancelBtn);
    buttons.Row->addWidget(buttons.HelpBtn);
    return buttons;
}
