/*
 * Drives QDateTimeEdit fields with QTest key and mouse events and checks them against fixed tables
 * of cases. TypeInto first places the cursor in one of four ways, then types the text and may
 * press Return. ExpectDatesTypedWhole and ExpectTimesTypedWhole hand the field's setter and getter
 * to the shared template ExpectTypedWhole. For each case that template resets the field to the
 * start value, clears the gathered messages, types, and compares the field, an optional stored
 * value and the message count. A case whose expected value is invalid is a refusal: the start
 * value must stay and exactly one message must appear.
 */
#include "DateTyping.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace tarv::test {

void TypeInto(QDateTimeEdit* aEdit, TypingStart aStart, const QString& aText, bool aEnter)
{
    switch (aStart) {
        case TypingStart::FirstSection:
            // Selects the first section directly, without any key.
            aEdit->setSelectedSection(aEdit->sectionAt(0));
            break;
        case TypingStart::Home:
            QTest::keyClick(aEdit, Qt::Key_Home);
            break;
        case TypingStart::SelectAll:
            QTest::keyClick(aEdit, Qt::Key_A, Qt::ControlModifier);
            break;
        case TypingStart::ClickLastSection: {
            // The QLineEdit inside the QDateTimeEdit, whose text is measured to aim the click.
            auto* line = aEdit->findChild<QLineEdit*>();
            // Just before the end of the text: inside its last section.
            const int x = line->contentsRect().left() + line->fontMetrics().horizontalAdvance(line->text());
            // Moves the cursor to the start first, so only the click puts it into the last
            // section.
            line->setCursorPosition(0);
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, line->height() / 2));
            break;
        }
    }
    QTest::keyClicks(aEdit, aText);
    if (aEnter)
        QTest::keyClick(aEdit, Qt::Key_Return);
}

QDate DateTypingStart()
{
    return QDate(2026, 5, 15);
}

QList<DateTyping> DateTypingsOfEveryField()
{
    // "6.11.2026" has a one-digit day after the click; 31 November does not exist and, with
    // Return, must be refused.
    return {
        {TypingStart::FirstSection, "06.11.2026", false, QDate(2026, 11, 6)},
        {TypingStart::Home, "07.11.2026", false, QDate(2026, 11, 7)},
        {TypingStart::SelectAll, "03.10.2026", false, QDate(2026, 10, 3)},
        {TypingStart::ClickLastSection, "6.11.2026", false, QDate(2026, 11, 6)},
        {TypingStart::FirstSection, "31.11.2026", true, QDate()},
    };
}

QTime TimeTypingStart()
{
    return QTime(7, 30);
}

QList<TimeTyping> TimeTypingsOfEveryField()
{
    // "1:05" has a one-digit hour; 25 is past 23, so that case is refused.
    return {
        {TypingStart::FirstSection, "01:00", false, QTime(1, 0)},
        {TypingStart::Home, "01:00", false, QTime(1, 0)},
        {TypingStart::SelectAll, "13:45", false, QTime(13, 45)},
        {TypingStart::ClickLastSection, "1:05", true, QTime(1, 5)},
        {TypingStart::FirstSection, "25:00", true, QTime()},
    };
}

namespace {

const char* StartName(TypingStart aStart)
{
    switch (aStart) {
        case TypingStart::FirstSection:
            return "first section selected";
        case TypingStart::Home:
            return "Home";
        case TypingStart::SelectAll:
            return "Ctrl+A";
        case TypingStart::ClickLastSection:
            return "click into the last section";
    }
    // Reached only for a value outside the four named ones.
    return "";
}

std::string Text(const QDate& aDate)
{
    return aDate.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

std::string Text(const QTime& aTime)
{
    return aTime.toString(QStringLiteral("HH:mm")).toStdString();
}

template <class TCase, class TValue>
void ExpectTypedWhole(QDateTimeEdit* aEdit, ScriptedDialogs& aDialogs, const QList<TCase>& aCases, const TValue& aStart,
                      const std::function<void(const TValue&)>& aSet, const std::function<TValue()>& aGet,
                      const std::function<TValue()>& aStored)
{
    for (const TCase& c : aCases) {
        // The trace names the field, the way of starting, the text and Return.
        SCOPED_TRACE(std::string(aEdit->objectName().toStdString()) + ": " + StartName(c.start) + ", then " + c.typed +
                     (c.enter ? " and Return" : ""));
        // Every case starts from the same value, and the messages are cleared so each count covers
        // one case.
        aSet(aStart);
        aDialogs.Messages.clear();
        TypeInto(aEdit, c.start, QString::fromLatin1(c.typed), c.enter);
        const bool refused = !c.expected.isValid();
        // A refused case must leave the start value in the field.
        const TValue expected = refused ? aStart : c.expected;
        // Compared as text so that a failure prints readable values.
        EXPECT_EQ(Text(aGet()), Text(expected));
        // An empty aStored skips the check of the stored value.
        if (aStored) {
            EXPECT_EQ(Text(aStored()), Text(expected));
        }
        // ASSERT stops the case before Messages[0] is read when no message exists.
        ASSERT_EQ(aDialogs.Messages.size(), refused ? 1 : 0);
        if (refused) {
            EXPECT_TRUE(aDialogs.Messages[0].message.contains(QString::fromLatin1(c.typed)))
                << aDialogs.Messages[0].message.toStdString();
            EXPECT_TRUE(aDialogs.Messages[0].message.contains(QStringLiteral("kein")))
                << aDialogs.Messages[0].message.toStdString();
        }
    }
    // Clears the messages so the caller sees none left over from these cases.
    aDialogs.Messages.clear();
}

}  // namespace

void ExpectDatesTypedWhole(QDateTimeEdit* aEdit, ScriptedDialogs& aDialogs, const std::function<QDate()>& aStored)
{
    ASSERT_NE(aEdit, nullptr);
    // The lambdas keep aEdit, so the template can set and read the field without knowing it is a
    // date field.
    ExpectTypedWhole<DateTyping, QDate>(
        aEdit, aDialogs, DateTypingsOfEveryField(), DateTypingStart(), [aEdit](const QDate& d) { aEdit->setDate(d); },
        [aEdit] { return aEdit->date(); }, aStored);
}

void ExpectTimesTypedWhole(QDateTimeEdit* aEdit, ScriptedDialogs& aDialogs, const std::function<QTime()>& aStored)
{
    ASSERT_NE(aEdit, nullptr);
    ExpectTypedWhole<TimeTyping, QTime>(
        aEdit, aDialogs, TimeTypingsOfEveryField(), TimeTypingStart(), [aEdit](const QTime& t) { aEdit->setTime(t); },
        [aEdit] { return aEdit->time(); }, aStored);
}

}  // namespace tarv::test
