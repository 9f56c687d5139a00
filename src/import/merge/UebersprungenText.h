#pragma once
// The message that tells what of a file was not stored, one line per cause in
// the order the causes first came up:
// "Nicht eingelesen aus x:\n2 Einträge ohne lesbaren Namen".

#include <QString>
#include <QStringList>

// Empty when aUrsachen is.
QString UebersprungenText(const QString& aFile, const QStringList& aUrsachen);
