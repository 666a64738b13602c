#pragma once

#include <QString>

// The description the Top 12 gives a file picked for an empty row: its name without folder and
// without its last extension ("C:\Data\Weekly.full.nrp" gives "Weekly.full").
QString TopTwelveDescriptionOf(const QString& fileName);

// A Top 12 field's text as the settings file can hold it: one line, line breaks dropped.
QString WithoutLineBreaks(const QString& text);
