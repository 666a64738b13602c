#pragma once

#include "config/Options.h"

class QWidget;

// The option controls of a dialog, found among Root's children by object name: check boxes and radio
// buttons, combo boxes, number fields, edits, labels and buttons (their caption), and date pickers.
// A name without a control reads as unchecked, empty and disabled, and takes nothing.
class cWidgetOptionControls : public cOptionControls
{
public:
    explicit cWidgetOptionControls(QWidget* root) : Root(root) {}

    bool Checked(const char* name) const override;
    void SetChecked(const char* name, bool checked) override;
    int ItemIndex(const char* name) const override;
    void SetItemIndex(const char* name, int index) override;
    QStringList Items(const char* name) const override;
    void SetItems(const char* name, const QStringList& items) override;
    QString Text(const char* name) const override;
    void SetText(const char* name, const QString& text) override;
    qint32 Date(const char* name) const override;
    void SetDate(const char* name, qint32 dayNumber) override;
    bool Enabled(const char* name) const override;
    void SetEnabled(const char* name, bool enabled) override;

private:
    QWidget* Find(const char* name) const;
    QWidget* Root;
};
