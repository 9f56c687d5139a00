#pragma once
// The text files the imports read: their bytes, their characters and their lines.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole file; EImportError naming the file and the cause when it cannot be read.
QByteArray LeseImportDatei(const QString& aFile);
// The characters of file bytes: UTF-8 or UTF-16 by their byte-order mark, else
// strict UTF-8, else Windows-1252.
QString ImportText(const QByteArray& aBytes);
// The lines of a text; CR LF, LF and CR each end a line.
QStringList ImportZeilen(const QString& aText);
