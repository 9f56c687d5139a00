/*
 * Takes whole dates or times typed into a QDateTimeEdit, instead of editing one section at a time.
 * Taste gets each key press and returns true when it uses the key. Digits and separators are
 * collected in FText and shown in the line edit FZeile. The value is passed to the edit once no
 * further digit can belong to it, or when another key comes. FAbschnitt remembers the section in
 * which typing began, which decides what a short entry sets. Input that cannot fit beeps; a value
 * that cannot be read or is out of range is refused with a message, and the edit shows its old
 * value again.
 */
#include "DatumEdit.h"

#include "CommonMyDateUtils.h"
#include "Seams.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// Accepts only the ASCII digits 0 to 9.
bool IstZiffer(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString DatumText(const QDate& aDate)
{
    return aDate.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

TGanzEingabe::TGanzEingabe(QDateTimeEdit* aEdit, QLineEdit* aZeile, TArt aArt)
    : FEdit(aEdit), FZeile(aZeile), FArt(aArt)
{
}

// Accepts any text that can still grow into a value. Example: "12.1" passes, "123.4" does not, so
// that key beeps.
bool TGanzEingabe::Passt(const QString& aText) const
{
    static const QRegularExpression datum(
        QStringLiteral("^(\\d{1,8}|\\d{1,2}\\.\\d{0,2}|\\d{1,2}\\.\\d{1,2}\\.\\d{0,4})$"));
    static const QRegularExpression zeit(QStringLiteral("^(\\d{1,4}|\\d{1,2}:\\d{0,2})$"));
    return (FArt == TArt::Datum ? datum : zeit).match(aText).hasMatch();
}

// Example: "06.11.2026" or "06112026" for a date, and "6:05" or "0605" for a time, are passed on
// at once.
bool TGanzEingabe::Vollstaendig(const QString& aText) const
{
    // Complete when no further digit could belong to it.
    static const QRegularExpression datum(QStringLiteral("^(\\d{1,2}\\.\\d{1,2}\\.\\d{4}|\\d{8})$"));
    static const QRegularExpression zeit(QStringLiteral("^(\\d{1,2}:\\d{2}|\\d{4})$"));
    return (FArt == TArt::Datum ? datum : zeit).match(aText).hasMatch();
}

// Example with the old date 03.04.2025: "06112026" reads as 06.11.2026. Typed in the year section,
// "26" reads as 03.04.26. In the month section, "7" gives the 3rd of July 2025. Elsewhere, "5"
// gives the 5th of April 2025. "123" typed outside the year section is refused.
bool TGanzEingabe::LiesDatum(const QString& aText, QDate& aDate) const
{
    QString text = aText;
    const QDate alt = FEdit->date();
    if (!text.contains(QLatin1Char('.'))) {
        // Digits alone: eight are day, month and year; up to two (four for the
        // year) set the section the typing began in.
        const auto zwei = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        if (text.size() == 8)
            text = text.left(2) + QLatin1Char('.') + text.mid(2, 2) + QLatin1Char('.') + text.mid(4);
        else if (FAbschnitt == QDateTimeEdit::YearSection && text.size() <= 4)
            text = zwei(alt.day()) + QLatin1Char('.') + zwei(alt.month()) + QLatin1Char('.') + text;
        else if (FAbschnitt == QDateTimeEdit::MonthSection && text.size() <= 2)
            text = zwei(alt.day()) + QLatin1Char('.') + text + QLatin1Char('.') + QString::number(alt.year());
        else if (text.size() <= 2)
            text = text + QLatin1Char('.') + zwei(alt.month()) + QLatin1Char('.') + QString::number(alt.year());
        else
            return false;
    }
    // "6.11." is the 6th of November of this year.
    if (text.endsWith(QLatin1Char('.')) && text.count(QLatin1Char('.')) == 2)
        text.chop(1);
    // A year is written with two or four digits: one or three were typed half.
    const qsizetype punkt = text.lastIndexOf(QLatin1Char('.'));
    // Example: "6.11.202" has three year digits and is refused rather than read as a year.
    if (text.count(QLatin1Char('.')) == 2) {
        const qsizetype jahr = text.size() - punkt - 1;
        if (jahr != 2 && jahr != 4)
            return false;
    }
    TDateTime d = 0;
    if (!TryStrToDate(text, d))
        return false;
    aDate = ToQDate(d);
    return aDate.isValid();
}

// Example with the old time 10:25: "7" typed in the hour section reads as 7:25, and "5" in the
// minute section as 10:05. "930" reads as 9:30 and "1245" as 12:45. "9:5" is refused because its
// minutes have one digit.
bool TGanzEingabe::LiesZeit(const QString& aText, QTime& aTime) const
{
    QString text = aText;
    const QTime alt = FEdit->time();
    if (!text.contains(QLatin1Char(':'))) {
        // Digits alone: three or four are hours and minutes; up to two set the
        // section the typing began in.
        if (text.size() <= 2)
            text = FAbschnitt == QDateTimeEdit::MinuteSection
                       ? QString::number(alt.hour()) + QLatin1Char(':') + text.rightJustified(2, QLatin1Char('0'))
                       : text + QLatin1Char(':') + QStringLiteral("%1").arg(alt.minute(), 2, 10, QLatin1Char('0'));
        else
            text.insert(text.size() - 2, QLatin1Char(':'));
    }
    // Minutes are written with two digits.
    if (text.size() - text.indexOf(QLatin1Char(':')) - 1 != 2)
        return false;
    TDateTime t = 0;
    // 24:00 ends a day but is no time of day.
    if (!TryStrToZeitHHMM(text, t) || t >= 1)
        return false;
    aTime = ToQTime(t);
    return aTime.isValid();
}

void TGanzEingabe::Zeigen()
{
    // The line's signals are blocked while it shows the half-typed text.
    const QSignalBlocker stumm(FZeile);
    FZeile->setText(FText);
    FZeile->setCursorPosition(FText.size());
}

void TGanzEingabe::Wiederherstellen()
{
    // Setting the value it has shows it again.
    FEdit->setDateTime(FEdit->dateTime());
}

void TGanzEingabe::Ablehnen(const QString& aGrund)
{
    // The old value is shown again before the message, so the field shows what is kept while the
    // message is open.
    Wiederherstellen();
    tarv::UserDialogs().Inform(aGrund, FArt == TArt::Datum ? QStringLiteral("Datum") : QStringLiteral("Uhrzeit"),
                               tarv::DialogIcon::Warning);
}

// An empty buffer has nothing to take and counts as success. Otherwise the buffer is emptied
// before it is read, so a refused entry leaves nothing behind. Returns false when the text is
// refused.
bool TGanzEingabe::Uebernehmen()
{
    if (FText.isEmpty())
        return true;
    const QString text = FText;
    FText.clear();
    if (FArt == TArt::Datum) {
        const QString bleibt = DatumText(FEdit->date());
        QDate d;
        if (!LiesDatum(text, d)) {
            Ablehnen(QStringLiteral("„%1“ ist kein gültiges Datum (Tag.Monat.Jahr, z. B. 06.11.2026); das Datum "
                                    "bleibt %2.")
                         .arg(text, bleibt));
            return false;
        }
        if (d < FEdit->minimumDate() || d > FEdit->maximumDate()) {
            Ablehnen(QStringLiteral("„%1“ ist kein Datum von %2 bis %3; das Datum bleibt %4.")
                         .arg(text, DatumText(FEdit->minimumDate()), DatumText(FEdit->maximumDate()), bleibt));
            return false;
        }
        FEdit->setDate(d);
    } else {
        QTime t;
        if (!LiesZeit(text, t)) {
            Ablehnen(QStringLiteral("„%1“ ist keine gültige Uhrzeit (Stunden:Minuten, z. B. 01:00); die Uhrzeit "
                                    "bleibt %2.")
                         .arg(text, FEdit->time().toString(QStringLiteral("HH:mm"))));
            return false;
        }
        FEdit->setTime(t);
    }
    // Shows the new value in the edit's own format in place of the typed characters.
    Wiederherstellen();
    return true;
}

bool TGanzEingabe::Taste(QKeyEvent* aEvent)
{
    // Shift and the keypad flag are ignored, so keypad digits and shifted digits on some layouts
    // still count; any other modifier, such as Ctrl, sends the key on as usual.
    const Qt::KeyboardModifiers mods = aEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString t = aEvent->text();
    if (mods == Qt::NoModifier && t.size() == 1) {
        QChar c = t.at(0);
        // The separator as typed on either keyboard block: the keypad gives a comma.
        const bool trenner =
            c == QLatin1Char('.') || c == QLatin1Char(',') || (FArt == TArt::Zeit && c == QLatin1Char(':'));
        if (IstZiffer(c) || trenner) {
            if (trenner)
                c = FArt == TArt::Datum ? QLatin1Char('.') : QLatin1Char(':');
            if (FText.isEmpty())
                FAbschnitt = FEdit->currentSection();
            if (!Passt(FText + c)) {
                QApplication::beep();
                return true;
            }
            FText += c;
            Zeigen();
            if (Vollstaendig(FText))
                Uebernehmen();
            return true;
        }
    }
    // With nothing typed, every other key goes to the edit as usual.
    if (FText.isEmpty())
        return false;
    switch (aEvent->key()) {
        // Modifier keys pressed alone do not end an entry, so Shift before the next character
        // keeps the buffer.
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            return true;
        case Qt::Key_Backspace:
            FText.chop(1);
            if (FText.isEmpty())
                Wiederherstellen();
            else
                Zeigen();
            return true;
        case Qt::Key_Escape:
            FText.clear();
            Wiederherstellen();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A refused value does not close the window with the same key.
            return !Uebernehmen();
        // Any other key, such as Tab or an arrow, first passes on the typed value; the edit then
        // handles the key itself.
        default:
            Uebernehmen();
            return false;
    }
}

// ---- the fields ------------------------------------------------------------------------------

TDatumEdit::TDatumEdit(QWidget* parent) : TGanzFeld(TArt::Datum, parent) {}

TDatumEdit::TDatumEdit(const QDate& aDate, QWidget* parent) : TGanzFeld(TArt::Datum, aDate, parent) {}

TZeitEdit::TZeitEdit(QWidget* parent) : TGanzFeld(TArt::Zeit, parent) {}
