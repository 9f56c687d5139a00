#pragma once
// Typing into date and time fields key by key, as a user starts: with the
// first section selected, after Home, after Ctrl+A or after a click into the
// last section; and the typing sequences every such field of the program must
// take as typed.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>

class QDateTimeEdit;

namespace tarv::test {

enum class TypingStart { FirstSection, Home, SelectAll, ClickLastSection };

// Starts as aStart says, types aText key by key and, with aEnter, presses Return.
void TypeInto(QDateTimeEdit* aEdit, TypingStart aStart, const QString& aText, bool aEnter);

// A sequence typed into a field that holds Start: the value it must hold
// after it, or (Refused) Start kept and one message shown.
struct DateTyping {
    TypingStart start;
    const char* typed;
    bool enter;
    QDate expected;  // invalid: refused
};
struct TimeTyping {
    TypingStart start;
    const char* typed;
    bool enter;
    QTime expected;  // invalid: refused
};

// The dates are typed into a field holding 15.05.2026 (today 12.05.2026).
QDate DateTypingStart();
// The cases every date field must pass: a whole date typed after each way of
// starting, and a day that does not exist.
QList<DateTyping> DateTypingsOfEveryField();
// The times are typed into a field holding 07:30.
QTime TimeTypingStart();
QList<TimeTyping> TimeTypingsOfEveryField();

class ScriptedDialogs;

// Types each of those cases into aEdit (set to the start value before each)
// and checks the field's value, what aStored reads where the value is kept
// (when given) and the messages shown: none, or one German refusal.
void ExpectDatesTypedWhole(QDateTimeEdit* aEdit, ScriptedDialogs& aDialogs, const std::function<QDate()>& aStored = {});
void ExpectTimesTypedWhole(QDateTimeEdit* aEdit, ScriptedDialogs& aDialogs, const std::function<QTime()>& aStored = {});

}  // namespace tarv::test
