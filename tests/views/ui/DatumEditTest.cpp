// The date and time fields typed into key by key: what a German user types is
// the value, wherever the cursor stood; a value that is no day or time of day
// is refused in German and the field keeps (and shows) its previous value.

#include "DateTyping.h"
#include "DatumEdit.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace datumedittest {

using tarv::test::TypeInto;
using tarv::test::TypingStart;

namespace {

// Keys after the typed text: none, or one of these.
enum class Danach { Nichts, Return, Verlassen, Escape };

void Abschliessen(QDateTimeEdit* aEdit, Danach aDanach)
{
    switch (aDanach) {
        case Danach::Nichts:
            break;
        case Danach::Return:
            QTest::keyClick(aEdit, Qt::Key_Return);
            break;
        case Danach::Verlassen: {
            QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(aEdit, &e);
            break;
        }
        case Danach::Escape:
            QTest::keyClick(aEdit, Qt::Key_Escape);
            break;
    }
}

// One typing of a table: where it starts, the keys ("\b" is Backspace), what
// follows them, and the value shown then (nullptr: refused, the old one stays).
struct Fall {
    TypingStart start;
    const char* getippt;
    Danach danach;
    const char* erwartet;
};

// Types each case into aEdit after aZuruecksetzen has set the old value aAlt:
// the field's value (aWert) and text are what the case expects, nothing typed
// is left pending, and a refusal is said once, naming what stays ("das Datum
// bleibt …").
template <class TEdit>
void PruefeTabelle(TEdit& aEdit, const QList<Fall>& aFaelle, const std::function<void()>& aZuruecksetzen,
                   const std::function<QString()>& aWert, const QString& aAlt, const QString& aBleibt,
                   tarv::test::ScriptedDialogs& aDialogs)
{
    auto* zeile = aEdit.template findChild<QLineEdit*>();
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(f.getippt);
        aZuruecksetzen();
        aDialogs.Messages.clear();
        const QString text = QString::fromLatin1(f.getippt);
        const qsizetype zurueck = text.indexOf(QLatin1Char('\b'));
        TypeInto(&aEdit, f.start, text.left(zurueck < 0 ? text.size() : zurueck), false);
        if (zurueck >= 0) {
            QTest::keyClick(&aEdit, Qt::Key_Backspace);
            QTest::keyClicks(&aEdit, text.mid(zurueck + 1));
        }
        Abschliessen(&aEdit, f.danach);
        const QString erwartet = f.erwartet ? QString::fromLatin1(f.erwartet) : aAlt;
        EXPECT_EQ(aWert(), erwartet);
        EXPECT_EQ(zeile->text(), erwartet);
        EXPECT_TRUE(aEdit.Getippt().isEmpty());
        ASSERT_EQ(aDialogs.Messages.size(), f.erwartet ? 0 : 1);
        if (!f.erwartet) {
            EXPECT_TRUE(aDialogs.Messages[0].message.contains(aBleibt + QLatin1Char(' ') + aAlt))
                << aDialogs.Messages[0].message.toStdString();
        }
    }
}

}  // namespace

TEST(DatumEdit, ADateTypedIsTheValue)
{
    tarv::test::FixedNow now(EncodeDateTime(2026, 5, 12, 12, 0));
    tarv::test::ScriptedDialogs dialogs;
    const QList<Fall> faelle = {
        {TypingStart::FirstSection, "6.11.26", Danach::Return, "06.11.2026"},
        {TypingStart::Home, "6.11.26", Danach::Verlassen, "06.11.2026"},
        {TypingStart::FirstSection, "6.11.", Danach::Return, "06.11.2026"},  // this year
        {TypingStart::FirstSection, "6.11", Danach::Return, "06.11.2026"},
        {TypingStart::FirstSection, "1.1.85", Danach::Return, "01.01.1985"},
        {TypingStart::SelectAll, "06112026", Danach::Nichts, "06.11.2026"},
        {TypingStart::FirstSection, "6,11,2026", Danach::Nichts, "06.11.2026"},  // the keypad's comma
        {TypingStart::FirstSection, "29.02.2028", Danach::Nichts, "29.02.2028"},
        // Digits alone set the section the typing began in.
        {TypingStart::FirstSection, "07", Danach::Return, "07.05.2026"},
        {TypingStart::ClickLastSection, "2027", Danach::Return, "15.05.2027"},
        {TypingStart::ClickLastSection, "27", Danach::Verlassen, "15.05.2027"},
        // Corrected while typing.
        {TypingStart::FirstSection, "06.12\b1.2026", Danach::Nichts, "06.11.2026"},
        {TypingStart::FirstSection, "06.11", Danach::Escape, "15.05.2026"},
        // No such day, or typed half: refused.
        {TypingStart::FirstSection, "29.02.2027", Danach::Nichts, nullptr},
        {TypingStart::FirstSection, "32.01.2026", Danach::Nichts, nullptr},
        {TypingStart::FirstSection, "6.13.2026", Danach::Nichts, nullptr},
        {TypingStart::FirstSection, "6.11.202", Danach::Return, nullptr},
        {TypingStart::FirstSection, "6.11.2", Danach::Verlassen, nullptr},
        {TypingStart::FirstSection, "611", Danach::Return, nullptr},
        {TypingStart::FirstSection, "0.11.2026", Danach::Nichts, nullptr},
        // Before the field's first day.
        {TypingStart::FirstSection, "01.01.1600", Danach::Nichts, nullptr},
    };
    TDatumEdit edit;
    edit.setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    PruefeTabelle(
        edit, faelle, [&edit] { edit.setDate(QDate(2026, 5, 15)); },
        [&edit] { return edit.date().toString(QStringLiteral("dd.MM.yyyy")); }, QStringLiteral("15.05.2026"),
        QStringLiteral("das Datum bleibt"), dialogs);
}

TEST(DatumEdit, ATimeTypedIsTheValue)
{
    tarv::test::ScriptedDialogs dialogs;
    const QList<Fall> faelle = {
        {TypingStart::Home, "1:00", Danach::Return, "01:00"},
        {TypingStart::FirstSection, "0100", Danach::Nichts, "01:00"},
        {TypingStart::FirstSection, "100", Danach::Verlassen, "01:00"},
        {TypingStart::FirstSection, "23.59", Danach::Nichts, "23:59"},
        {TypingStart::FirstSection, "00:00", Danach::Nichts, "00:00"},
        // Digits alone set the section the typing began in.
        {TypingStart::FirstSection, "9", Danach::Return, "09:30"},
        {TypingStart::ClickLastSection, "5", Danach::Return, "07:05"},
        {TypingStart::FirstSection, "1:0", Danach::Escape, "07:30"},
        // No time of day, or typed half: refused.
        {TypingStart::FirstSection, "24:00", Danach::Nichts, nullptr},
        {TypingStart::FirstSection, "12:60", Danach::Nichts, nullptr},
        {TypingStart::FirstSection, "2500", Danach::Nichts, nullptr},
        {TypingStart::FirstSection, "1:0", Danach::Return, nullptr},
    };
    TZeitEdit edit;
    edit.setDisplayFormat(QStringLiteral("HH:mm"));
    PruefeTabelle(
        edit, faelle, [&edit] { edit.setTime(QTime(7, 30)); },
        [&edit] { return edit.time().toString(QStringLiteral("HH:mm")); }, QStringLiteral("07:30"),
        QStringLiteral("die Uhrzeit bleibt"), dialogs);
}

// The value changes once, to the day typed: no day on the way is announced.
TEST(DatumEdit, OnlyTheDayTypedIsAnnounced)
{
    tarv::test::ScriptedDialogs dialogs;
    TDatumEdit edit(QDate(2026, 10, 6));
    edit.setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QList<QDate> gemeldet;
    QObject::connect(&edit, &QDateEdit::dateChanged, [&gemeldet](const QDate& d) { gemeldet.append(d); });
    TypeInto(&edit, TypingStart::SelectAll, QStringLiteral("03.10.2026"), false);
    EXPECT_EQ(gemeldet, QList<QDate>({QDate(2026, 10, 3)}));
    gemeldet.clear();
    TypeInto(&edit, TypingStart::FirstSection, QStringLiteral("31.11.2026"), false);
    EXPECT_TRUE(gemeldet.isEmpty());
    EXPECT_EQ(dialogs.Messages.size(), 1);
}

}  // namespace datumedittest
