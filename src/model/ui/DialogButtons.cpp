#include "model/ui/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, bool autoDefault)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(autoDefault);
    return button;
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
