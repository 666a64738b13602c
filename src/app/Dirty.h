#pragma once

#include <QString>

#include <functional>

class cParameters;

// Offers to save a changed file before it is left (opening another, a run that ends the program,
// closing): True at once when nothing changed. Otherwise asks "Save changes?" (a new file) or "Save
// changes to <file>?" under Caption: Cancel returns False; No returns True and keeps the changes in
// memory; Yes saves with SaveAs (a new file) or Save and returns whether the file was written, so that
// a failed or abandoned save never lets the caller discard the changes.
bool HandleDirty(const cParameters& p, const QString& caption, const std::function<bool()>& save,
                 const std::function<bool()>& saveAs);

// The question "Save" asks before it writes a file read from the older format.
QString OldFormatQuestion(const QString& fileName);
