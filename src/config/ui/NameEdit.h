#pragma once

#include <QLineEdit>

// An edit for a directory or a file mask that the dialog holds in the model's form: it shows the text
// as it is on disk (DisplayNames.h) and gives the model's form back. While the user has not changed
// the text that was set, that form comes back exactly (a '?' of a name stays the name's, not a
// wildcard); what the user typed is read back by StoredText.
class cNameEdit : public QLineEdit
{
public:
    explicit cNameEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    // name: a file's name from a listing, whose synthetic "." of a name without an extension is not
    // shown; else a mask or directory, shown with all its dots.
    void SetStored(const QString& stored, bool name = false);
    QString Stored() const;

private:
    QString StoredForm;
    QString ShownForm;
};
