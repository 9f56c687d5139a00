#pragma once
// Where the program keeps the user's data (the "program folder" of the settings,
// databases and documents) and where it finds the files it ships read-only.

#include <QString>
#include <QStringList>

namespace tarv {

// The data root chosen by "--root DIR" (or "--root=DIR") in the arguments, else
// the environment variable TARVOLIN_ROOT, else ~/.local/share/Tarvolin.
// The result is absolute and has no trailing slash.
QString ResolveDataRoot(const QStringList& arguments);

// The data root in force; set once at start (tests set their own temporary one).
QString DataRoot();
void SetDataRoot(const QString& root);

// Folder of the shipped read-only files: share/tarvolin beside the executable's
// bin folder (an installation or the build tree); TARVOLIN_SHARE overrides it.
QString SharedDir();
// A shipped file by its relative name.
QString SharedFile(const QString& relativeName);

}  // namespace tarv
