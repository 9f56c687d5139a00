#pragma once
// A PDF document as positioned text: poppler's pdftohtml converts it into XML
// (pages of fonts and text elements with their positions), which is loaded into
// a DOM document.
//
// The converter runs without a shell, with its output in a folder of its own
// inside the program's temp folder (never beside the user's PDF), and that
// folder is removed afterwards whatever happened. Every failure raises
// EImportError with a German message that names the cause.

#include "Importer.h"

#include <QDomDocument>
#include <QString>

namespace tarv::pdf {

// The converter program: a name looked up in PATH or a full path. Tests point it
// elsewhere; empty restores "pdftohtml".
void SetConverter(const QString& aProgramm);
QString Converter();
// How long a conversion may take before the converter is ended (milliseconds).
void SetTimeoutMs(int aMs);

// The converter's arguments for a PDF and the output base name: "-xml -q -i",
// and for the detailed form also "-nomerge" (every text run on its own).
QStringList ConverterArguments(const QString& aPdf, const QString& aAusgabe, bool aDetail);

// The converter's XML nests a few levels; a file nested deeper than this is
// refused before it is parsed.
inline constexpr int MaxXmlNesting = 1000;

// Raises EImportError when the XML nests deeper than MaxXmlNesting.
void CheckXmlNesting(const QByteArray& aXml);

// Parses the converter's XML; a malformed or too deeply nested file raises
// EImportError. No DTD is fetched.
QDomDocument LoadXMLDocumentFile(const QString& aXmlFile);
// The same for the XML itself.
QDomDocument LoadXMLDocument(const QByteArray& aXml);

// Converts a PDF (the detailed form with aDetail) and returns the converter's XML.
QByteArray PdfXml(const QString& aPdf, bool aDetail = false);

// At start-up: removes the folders an interrupted conversion left in the temp
// folder ("pdf-" and six letters or digits, with what the converter wrote in
// them); nothing else.
void RemoveLeftoverPdfFolders();
// Converts and loads a PDF (the detailed form with aDetail).
QDomDocument PdfEinlesen(const QString& aPdf, bool aDetail = false);
// The refusal of aPdf's converted document (aFehler) naming the PDF:
// 'Die Datei "x.pdf", nach der Umwandlung: …; es wurde nichts eingelesen.'
EImportError MitPdfDatei(const QString& aPdf, const EImportError& aFehler);

}  // namespace tarv::pdf
