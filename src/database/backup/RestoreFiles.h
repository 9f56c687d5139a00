#pragma once
// Putting restored files into place. A restore never unpacks over the live
// files: the archive is unpacked into a staging folder first, then the settings
// file goes to the program folder and every other restored file to the Data
// folder, each by rename, so that a failed step can be undone.
//
// Folder arguments may be given with or without the final "/".

#include <QString>

class TRestoreJournal;

// Puts source in the place of target, keeping the old target as "x.bak" in
// tempDir while it moves; when the move fails the old target comes back. True
// when source is now at target's place. "x.bak" is gone afterwards.
bool ReplaceFileWithBackup(const QString& source, const QString& target, const QString& tempDir);

// Replaces the settings file of targetFolder with the one of sourceFolder. The
// source is found case-insensitively ("umlauf.ini" of older archives), the
// target always has the exact name (GetIniFileName). True (and nothing happens) when sourceFolder
// has no settings file. With a journal the replaced file is kept for undo,
// otherwise it is replaced through ReplaceFileWithBackup.
bool RestoreIni(const QString& sourceFolder, const QString& targetFolder, const QString& tempDir,
                TRestoreJournal* journal = nullptr);

// RestoreIni from the staging folder into the program folder.
bool RestoreIniFromTemp(const QString& stagingDir, const QString& progDir, const QString& tempDir,
                        TRestoreJournal* journal = nullptr);

// Moves every plain file of the staging folder (no folders, no hidden files),
// in name order, onto the file of the same name in the Data folder. Stops at the
// first failure with the message "Datei <name> konnte nicht wiederhergestellt
// werden." (caption "Fehler") and returns false. The staging folder must hold
// only restored files: pass the folder the archive was unpacked into, never the
// shared temp folder.
bool RestoreDataFromTemp(const QString& stagingDir, const QString& dataDir, const QString& tempDir,
                         TRestoreJournal* journal = nullptr);
