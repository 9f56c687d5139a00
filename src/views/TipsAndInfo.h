#pragma once
// The tips of the day and the information texts: reading "Tipps.se", stepping
// through the tips, and finding the files in the program folder.

#include <QString>
#include <QStringList>

// A file of the program folder: the user's copy in the data root when there is
// one, else the copy shipped with the program.
QString ProgramFile(const QString& name);

// The tips of a text: each tip is the run of lines between a line "<tip>" and the
// next line "</tip>" (compared without regard to case, not trimmed); its lines
// are trimmed and joined without separator. Everything else is ignored.
QStringList ParseTips(const QString& text);
// The tips of a file; empty when the file is missing or unreadable.
QStringList EinlesenTipliste(const QString& fileName);

// The index after / before current among count tips (wrapping; an index past the
// end starts again at the first tip). count must be above 0.
int NextTippIndex(int current, int count);
int PriorTippIndex(int current, int count);

// The information viewer shows HTML and plain text. A name given as ".rtf"
// (the information texts of older versions) is looked up as ".html".
QString InfoFileName(const QString& name);
// True when the file is shown as HTML (".html" or ".htm", any case).
bool IsHtmlInfoFile(const QString& name);
