// Layover information in the started program of an LH crew member: documents
// the download left in the Layover folder are recorded by the scan after the
// start and stay pending until the store is asked about their destination;
// the logbook's menu entry opens "Layover-Info" on the destination.

#include "CommonSettings.h"
#include "DateTime.h"
#include "FrameJSONLayover.h"
#include "LayoverForm.h"
#include "LayoverViewModel.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "PendingLayover.h"
#include "ProgramStart.h"
#include "RepositoryLayover.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Every file gets the same arrival entry and an accommodation entry with rating 4.1 from 7 votes;
// only the hotel title differs.
QByteArray Document(const char* hotel)
{
    // The raw string is split around the hotel name, which is appended as bytes; the literals
    // carry UTF-8 umlauts.
    return QByteArray(R"({"response":[
 {"category":"arrival_LH","sections":[{"title":"Einreise","description":"ESTA nötig","tags":[]}]},
 {"category":"accommodation_LH","rating":4.1,"ratingCount":7,"sections":[{"title":")") +
           hotel + R"(","description":"Frühstück/nab 6 Uhr","tags":[{"key":"phone","value":"+1 212 555"}]}]}]})";
}

}  // namespace

TEST(StartupLayover, PendingDocumentsAreAnalysedWhenAskedAndShownInTheWindow)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A340");
    tarv::test::FixedNow now{EncodeDateTime(2024, 1, 15, 10, 0)};
    // The files are written before the start, so the scan that follows the start finds all three.
    root.Write(QStringLiteral("Layover/FRA.json"), Document("Main Hotel"));
    root.Write(QStringLiteral("Layover/JFK.json"), Document("Hotel Übersee"));
    root.Write(QStringLiteral("Layover/NRT.json"), Document("Narita Inn"));
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
    // The start creates the pending store; the end sets it back to null.
    ASSERT_NE(PendingLayover, nullptr);

    // What the main window sends a second after the start.
    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Check, QString()));
    // After the check message, all three are only recorded, none analysed yet.
    for (const char* code : {"FRA", "JFK", "NRT"})
        EXPECT_TRUE(PendingLayover->isPending(QString::fromLatin1(code))) << code;

    // Asking the store analyses JFK's document and no other.
    EXPECT_TRUE(RepositoryLayover->ExistsLayover(QStringLiteral("JFK")));
    // Only JFK leaves the pending set; NRT is still waiting.
    EXPECT_FALSE(PendingLayover->isPending(QStringLiteral("JFK")));
    EXPECT_TRUE(PendingLayover->isPending(QStringLiteral("NRT")));
    QString hotel, einreise;
    RepositoryLayover->GetHotel(QStringLiteral("JFK"), false, hotel);
    RepositoryLayover->GetEinreise(QStringLiteral("JFK"), false, einreise);
    EXPECT_TRUE(hotel.contains(QStringLiteral("Hotel Übersee"))) << hotel.toStdString();
    EXPECT_TRUE(einreise.contains(QStringLiteral("ESTA nötig"))) << einreise.toStdString();

    // The menu entry and the toolbar button are live for an LH profile.
    ASSERT_NE(Mainform->Action(QStringLiteral("Layover-Info")), nullptr);
    EXPECT_TRUE(Mainform->Action(QStringLiteral("Layover-Info"))->isEnabled());
    EXPECT_TRUE(Mainform->Action(QStringLiteral("Layover-Info"))->isVisible());
    EXPECT_TRUE(Mainform->findChild<QToolButton*>(QStringLiteral("ButtonLayover"))->isEnabled());

    // The logbook's "Layoverinfo" on JFK.
    QStringList codes, entries;
    QString title, rate, diff, hbtime, ratingCount;
    // Both flags start opposite to their expected values, so the checks pass only if the lambda
    // ran and read the buttons.
    bool hotelButton = false, essenButton = true;
    // The layover window is modal; this lambda runs in its event loop, reads it and closes it.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TLayoverForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Column 0 of each grid row holds a layover's code; all three stored codes are expected,
        // in the order FRA, JFK, NRT.
        for (int r = 0; r < form->LayDBGrid()->model()->rowCount(); ++r)
            codes << form->LayDBGrid()->model()->index(r, 0).data().toString();
        TFrameJSONLayover* doc = form->Document();
        title = doc->findChild<QLabel*>(QStringLiteral("Title"))->text();
        rate = doc->findChild<QLabel*>(QStringLiteral("LabelWechselkurs"))->text();
        diff = doc->findChild<QLabel*>(QStringLiteral("LabelDiff"))->text();
        hbtime = doc->findChild<QLabel*>(QStringLiteral("LabelHB"))->text();
        // The categories are collected in order; only the accommodation entry's rating count is
        // kept, "(7)" from ratingCount 7.
        for (const TFrameLayEntry* e : doc->findChildren<TFrameLayEntry*>()) {
            entries << e->Categorie->text();
            if (e->Categorie->text() == QLatin1String("accommodation_LH"))
                ratingCount = e->RatingCount->text();
        }
        // The hotel's title label is appended after the categories, which makes the expected third
        // element.
        for (const QLabel* l : doc->findChildren<QLabel*>(QStringLiteral("Title")))
            if (l->text().contains(QStringLiteral("Übersee")))
                entries << l->text();
        hotelButton = doc->Button(QStringLiteral("Hotel"))->isEnabled();
        // The document has no food entry, and Essen is expected to be disabled.
        essenButton = doc->Button(QStringLiteral("Essen"))->isEnabled();
        form->accept();
    });
    // The results are checked right after this call, so the window has to open and close within
    // it.
    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Show, QStringLiteral("JFK")));

    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.value(0).message.toStdString();
    EXPECT_EQ(codes, (QStringList{"FRA", "JFK", "NRT"}));
    EXPECT_TRUE(title.startsWith(QStringLiteral("JFK "))) << title.toStdString();
    // The rate label may be empty; when it is filled, it must start with "1 EUR = ".
    EXPECT_TRUE(rate.isEmpty() || rate.startsWith(QStringLiteral("1 EUR = "))) << rate.toStdString();
    // JFK is six hours behind the home base in January; with "now" fixed at 10:00, the home-base
    // time reads "10:00 HB".
    EXPECT_EQ(diff, QStringLiteral("-6 Std."));
    EXPECT_EQ(hbtime, QStringLiteral("10:00 HB"));
    EXPECT_EQ(entries, (QStringList{"arrival_LH", "accommodation_LH", "Hotel Übersee"}));
    EXPECT_EQ(ratingCount, QStringLiteral("(7)"));
    EXPECT_TRUE(hotelButton);
    EXPECT_FALSE(essenButton);
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    EndProgram();
    // Ending the program clears the pending store and the Layover hook.
    EXPECT_EQ(PendingLayover, nullptr);
    EXPECT_FALSE(WindowServices().Layover);
}
