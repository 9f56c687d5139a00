/*
 * Stores and reads layover information per IATA code through one shared query. AddLaySection
 * upserts a section text into layinfo, and the Exists methods read the row in layover. The Get
 * methods open layinfo sections by a LIKE pattern on the section name and turn their stored text
 * into plain text or simple HTML paragraphs. Each read first posts a ly_update layover message for
 * the code. Every method reuses fQry, so a query returned by OpenSections or
 * GetDSAusreise/GetDSEinreise is valid only until the next call on the repository.
 */
#include "RepositoryLayover.h"

#include "CommonSettings.h"
#include "LogCategories.h"
#include "MessagesBase.h"

#include <QRegularExpression>

using namespace tarv::db;

TRepositoryLayover* RepositoryLayover = nullptr;

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QChar CR = QLatin1Char('\r');
// Character code 6 separates a stored line's numeric prefix from its body; LayInfoToHtml splits on
// it.
const QChar Sep6 = QChar(6);

// Strips leading and trailing characters up to U+0020.
QString TrimControlChars(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

}  // namespace

TRepositoryLayover::TRepositoryLayover(std::unique_ptr<TQuery> qry) : fQry(std::move(qry)) {}

TRepositoryLayover::~TRepositoryLayover() = default;

const QString& TRepositoryLayover::TelephoneLabel()
{
    return TelKennung;
}

void TRepositoryLayover::CheckNeedUpdatePending(const QString& IATA)
{
    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_update, IATA));
}

void TRepositoryLayover::AddLaySection(const QString& IATA, const QString& Section, const QString& SubSection,
                                       const QString& info, int pos)
{
    QString text = info;
    // The telephone label is replaced first, then any ") +" becomes "Tel. +", so stored numbers
    // share one prefix.
    text.replace(TelephoneLabel(), QStringLiteral("Tel."));
    text.replace(QStringLiteral(") +"), QStringLiteral("Tel. +"));
    // A section without subsection is written with an empty one, never NULL: a
    // NULL key would not find the row again, and each analysis would add one.
    const QString subSection = SubSection.isNull() ? QStringLiteral("") : SubSection;
    try {
        // The shared query is closed before the write, so an earlier read's result set is not left
        // open during the transaction.
        fQry->Close();
        TTransactionGuard guard(fQry->Connection());
        // Keyed by IATA, Section and SubSection; an existing row gets the new pos and info.
        UpsertRow(fQry->Connection(), QStringLiteral("layinfo"),
                  {{QStringLiteral("IATA"), IATA},
                   {QStringLiteral("Section"), Section},
                   {QStringLiteral("SubSection"), subSection}},
                  {{QStringLiteral("pos"), pos}, {QStringLiteral("info"), text}});
        guard.Commit();
    } catch (const std::exception& e) {
        // A section that cannot be stored is left out.
        qCWarning(lcDb).noquote() << "layover section" << IATA << Section << SubSection << "left out:" << e.what();
    }
}

bool TRepositoryLayover::ExistsLayover(const QString& IATA)
{
    CheckNeedUpdatePending(IATA);
    fQry->Clear();
    fQry->Add(QStringLiteral("select * from layover"));
    fQry->Add(QStringLiteral("where IATA = :piata"));
    fQry->ParamByName(QStringLiteral("piata"), IATA);
    fQry->Open();
    // With no row, or with Vorhanden false, the layover counts as absent.
    if (fQry->IsEmpty())
        return false;
    return fQry->AsBoolean(QStringLiteral("Vorhanden"));
}

bool TRepositoryLayover::ExistsNewerLayover(const QString& nameOrIata, TDateTime date)
{
    CheckNeedUpdatePending(nameOrIata);
    fQry->Clear();
    fQry->Add(QStringLiteral("select * from layover"));
    // One text is matched against both the file name and the IATA code; the first matching row
    // decides the result.
    fQry->Add(QStringLiteral("where (Datname = :pname) or (IATA = :piata)"));
    fQry->ParamByName(QStringLiteral("pname"), nameOrIata);
    fQry->ParamByName(QStringLiteral("piata"), nameOrIata);
    fQry->Open();
    if (fQry->IsEmpty() || !fQry->AsBoolean(QStringLiteral("Vorhanden")))
        return false;
    // The result is true only when the stored date is at or after the given one.
    return fQry->AsDateTime(QStringLiteral("Datum")) >= date;
}

TQuery& TRepositoryLayover::OpenSections(const QString& IATA, const QString& like)
{
    CheckNeedUpdatePending(IATA);
    fQry->Clear();
    fQry->Add(QStringLiteral("select * from layinfo"));
    fQry->Add(QStringLiteral("where IATA = :piata"));
    // Callers pass patterns such as "%Abflug%", which match the word anywhere in the section name.
    fQry->Add(QStringLiteral(" and Section LIKE :psection"));
    fQry->ParamByName(QStringLiteral("piata"), IATA);
    fQry->ParamByName(QStringLiteral("psection"), like);
    fQry->Open();
    return *fQry;
}

TQuery& TRepositoryLayover::GetDSAusreise(const QString& IATA)
{
    return OpenSections(IATA, QStringLiteral("%Abflug%"));
}

TQuery& TRepositoryLayover::GetDSEinreise(const QString& IATA)
{
    return OpenSections(IATA, QStringLiteral("%Ankunft%"));
}

void TRepositoryLayover::GetSections(TQuery& ds, bool html, QString& result)
{
    // Cleared first, so a query with no rows gives an empty result. Each row adds its subsection
    // title, a line break, the converted info and a blank line.
    result.clear();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        result += ds.AsString(QStringLiteral("SubSection"));
        result += CRLF;
        result += LayInfoToHtml(DecodeInfo(ds.AsString(QStringLiteral("info"))), html);
        result += CRLF + CRLF;
    }
}

void TRepositoryLayover::GetAusreise(const QString& IATA, bool html, QString& result)
{
    CheckNeedUpdatePending(IATA);
    GetSections(GetDSAusreise(IATA), html, result);
}

void TRepositoryLayover::GetEinreise(const QString& IATA, bool html, QString& result)
{
    CheckNeedUpdatePending(IATA);
    GetSections(GetDSEinreise(IATA), html, result);
}

void TRepositoryLayover::GetHotel(const QString& IATA, bool html, QString& result)
{
    TQuery& ds = OpenSections(IATA, QStringLiteral("%Übernachtung%"));
    QString text;
    // Only the first matching row is used. With none, the plain result is empty, and the HTML
    // result is "<p></p>".
    if (!ds.IsEmpty())
        text = DecodeInfo(ds.AsString(QStringLiteral("info")));
    text.replace(CR, CRLF);
    result = LayInfoToHtml(text, html);
}

QString TRepositoryLayover::DecodeInfo(const QString& stored)
{
    // Any character above U+00FF means the text is already decoded. Otherwise each character is
    // taken as one byte and read again as UTF-8, so a stored "Ã¼" becomes "ü".
    for (QChar c : stored)
        if (c.unicode() > 0xFF)
            return stored;  // already characters, not bytes
    const QByteArray bytes = stored.toLatin1();
    const QString decoded = QString::fromUtf8(bytes);
    // A byte sequence that is not valid UTF-8 decodes with replacement characters, so the stored
    // text is returned unchanged.
    if (decoded.contains(QChar::ReplacementCharacter))
        return stored;  // not UTF-8: keep what was stored
    return decoded;
}

QString TRepositoryLayover::LayInfoToHtml(const QString& text, bool html)
{
    QString s = text;
    // The stored info is a list of quoted items. Each "\",\"" between items becomes a line break,
    // and a newline item becomes a line of its own; the outer quotes are removed next.
    s.replace(QStringLiteral("\",\""), QString(CR));
    s.replace(QStringLiteral("\",newline,\""), QString(CR) + QStringLiteral("newline") + CR);
    if (s.startsWith(QLatin1Char('"')))
        s.remove(0, 1);
    // The trailing quote is dropped only when it is the first remaining quote: after the leading
    // quote is removed, `abc"` becomes `abc`, while `a"b"` stays as it is.
    const qsizetype firstQuote = s.indexOf(QLatin1Char('"'));
    if (firstQuote >= 0 && firstQuote == s.size() - 1)
        s.chop(1);

    QString result = QStringLiteral("<p>");
    // Lines end at CR, LF or CR LF; an empty text has no line, a final break
    // no empty line after it.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = s.isEmpty() ? QStringList() : s.split(lineEnd);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        QString prefix, body;
        // With no separator, the whole line is the body. With the separator last, the text before
        // it is the body. Otherwise the prefix comes before the separator and the body after it.
        const qsizetype at = line.indexOf(Sep6);
        if (at < 0) {
            body = line;
        } else if (at == line.size() - 1) {
            body = line.left(at);
        } else {
            prefix = line.left(at);
            body = line.mid(at + 1);
        }
        bool isInt = false;
        const int number = prefix.trimmed().toInt(&isInt);
        // A paragraph break is written only when the body is "newline" and the prefix is not a
        // non-zero number; a prefix of 3 keeps the word "newline" as text. Every other line is
        // appended after a space.
        if ((isInt && number != 0) || body != QLatin1String("newline"))
            result += QLatin1Char(' ') + body;
        else
            result += QStringLiteral("</p><p>");
    }
    result += QStringLiteral("</p>");
    // For plain text, "<p>" is removed and each "</p>" becomes CR LF: "<p> a</p><p> b</p>" turns
    // into " a\r\n b\r\n".
    if (!html) {
        result.remove(QStringLiteral("<p>"));
        result.replace(QStringLiteral("</p>"), CRLF);
    }
    // This removes the leading space and the final CR LF, so the example above ends as "a\r\n b".
    return TrimControlChars(result);
}
