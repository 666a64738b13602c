#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Single-line text fields. Every text a field holds ends up on one line of a profile, batch or
// settings file, which cannot hold a line break; and a field's maximum length limits what the user
// types, never what a file gave it.

// Drops CR, LF and NUL from whatever is typed or pasted into Edit, before the field's own validator
// (if any) sees the text.
void KeepOneLine(QLineEdit* edit);
// The same for every text field among Root's children; the edits of number and date fields are
// left alone, as they take digits only. Fields already done are skipped.
void KeepOneLine(QWidget* root);

// Whether an edit that turned Before into After stays within a typing limit: the text is no longer
// than the limit, or the edit only deleted characters from a longer text that was loaded.
bool WithinTypingLimit(const QString& before, const QString& after, int limit);

// Typing into Edit is limited to MaxLength characters. A longer text that the program puts in with
// SetWholeText is kept whole and can be shortened, but not lengthened or retyped.
void LimitTyping(QLineEdit* edit, int maxLength);
// Sets Edit's text without cutting it to the typing limit.
void SetWholeText(QLineEdit* edit, const QString& text);
