// Dates and times typed whole, key by key, into every date and time field of
// the per-diem windows, the tax evaluation and the flight analysis: what was
// typed is what the field and its window keep, and a day that does not exist
// is refused in German.

#include "../spesen/SpesenTestDb.h"
#include "AirportFrame.h"
#include "Ausgabeform.h"
#include "AusgabenViewModel.h"
#include "DateTyping.h"
#include "FlugAnalForm.h"
#include "FlugAnalFrame.h"
#include "Spesenframe.h"
#include "Steuerform.h"

#include <QDateTimeEdit>

namespace datefieldstypingtest {

using namespace tarv::test;

namespace {

class DateFieldsTypingTest : public SpesenDbTest {
protected:
    QDateTimeEdit* Field(QWidget& aWindow, const char* aName)
    {
        auto* f = aWindow.findChild<QDateTimeEdit*>(QString::fromLatin1(aName));
        EXPECT_NE(f, nullptr) << aName;
        return f;
    }

    FixedNow now{DT(2026, 5, 12, 10)};
};

}  // namespace

// Typed as the day section is selected when the dialog opens, after Home, after
// Ctrl+A: the amount is booked on the day typed.
TEST_F(DateFieldsTypingTest, TheExpenseIsBookedOnTheDayTyped)
{
    TKontoItem neu;
    neu.Datum = EncodeDate(2026, 5, 15);
    TAusgabenViewModel vm(true, &neu);
    TAusgabeForm dlg(nullptr, &vm, TAusgabenViewModel::DefaultTexte());
    ExpectDatesTypedWhole(Field(dlg, "Datum"), dialogs, [&vm] { return ToQDate(vm.KontoItem().Datum); });
    ExpectDatesTypedWhole(Field(dlg, "Datum"), dialogs, [&dlg] {
        TKontoItem k;
        dlg.GetData(k);
        return ToQDate(k.Datum);
    });
}

TEST_F(DateFieldsTypingTest, TheTaxEvaluationTakesTheTimesTyped)
{
    TSteuerform w;
    for (const char* name : {"Time1Hin", "Time1Rueck", "Time2Hin", "Time2Rueck"})
        ExpectTimesTypedWhole(Field(w, name), dialogs);
}

TEST_F(DateFieldsTypingTest, TheAccountStartAndTheFlightAnalysisTakeTheDatesTyped)
{
    TSpesenFrame spesen;
    ExpectDatesTypedWhole(Field(spesen, "KontoDateEdit"), dialogs);

    airports.Add("DXB", "OMDB", 25.2528, -55.3644, "Asia/Dubai", false);
    TFlugAnalForm form;
    TFlugAnalFrame* frame = form.Frame();
    ExpectDatesTypedWhole(
        frame->findChild<QDateTimeEdit*>(QStringLiteral("DateTimePicker1"), Qt::FindDirectChildrenOnly), dialogs);
    for (const char* name : {"DateTimePicker2", "DateTimePicker3"})
        ExpectTimesTypedWhole(Field(*frame, name), dialogs);
    // The airport panels' sun day.
    ExpectDatesTypedWhole(Field(*frame->PanelVon(), "DateTimePicker1"), dialogs,
                          [frame] { return ToQDate(frame->PanelVon()->Dat()); });
}

}  // namespace datefieldstypingtest
