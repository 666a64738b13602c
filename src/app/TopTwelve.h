#pragma once

#include <QString>

// The description the Top 12 gives a file picked for an empty row: its name without folder and
// without its last extension ("C:\Data\Weekly.full.nrp" gives "Weekly.full").
QString TopTwelveDescriptionOf(const QString& fileName);

// A Top 12 file as it is stored: a native path ("/home/me/job.nrp") in the program's form
// ("C:\home\me\job.nrp"), as the source and destination dialogs take a typed path; any other text
// (the program's form, variables) as typed.
QString TopTwelveFileOf(const QString& typed);

// A Top 12 field's text as the settings file can hold it: one line, line breaks dropped.
QString WithoutLineBreaks(const QString& text);
