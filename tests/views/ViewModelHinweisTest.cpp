// The notices view model: which panel shows a notice, in which order, how high
// the panels grow; and the markup conversion of the panels.

#include "HinweisRichText.h"
#include "ModelHinweis.h"
#include "ViewModelHinweis.h"

#include <gtest/gtest.h>

namespace {

// Builds a notice with the given category, title, detail and hint, then hands it to the list under
// the notice's own ID.
void Add(THinweisListe& l, THinweiscategorie cat, const QString& titel, const QString& detail,
         const QString& hint = QString())
{
    auto h = std::make_unique<THinweis>();
    h->SetCategorie(cat);
    h->SetTitel(titel);
    h->SetDetail(detail);
    h->SetHint(hint);
    // The ID is read into a local first because h must not be used once std::move passes its
    // notice on to the list.
    const QString id = h->ID();
    l.AddObject(id, std::move(h));
}

}  // namespace

TEST(ViewModelHinweis, EmptyListHidesEveryPanel)
{
    // The 18 given here is the per-line factor that reappears in every expected panel height
    // below.
    THinweisViewModel vm(18);
    THinweisListe l;
    Add(l, cat_Termine, QStringLiteral("Medical"), QStringLiteral(" ist abgelaufen"));
    vm.SetHinweise(l);
    EXPECT_TRUE(vm.TerminePanel().Visible);
    // An empty list set after a filled one must hide the Termine panel again and clear its text,
    // not leave the earlier state.
    vm.SetHinweise(THinweisListe());
    for (const THinweisPanel* p : {&vm.GebPanel(), &vm.LDGPanel(), &vm.TerminePanel(), &vm.EinsatzPanel(),
                                   &vm.MeldungPanel(), &vm.RequestPanel()}) {
        EXPECT_FALSE(p->Visible);
        EXPECT_TRUE(p->Text.isEmpty());
    }
}

TEST(ViewModelHinweis, PanelsOrderAndHeights)
{
    THinweisViewModel vm(18);
    THinweis heute, gestern;
    heute.SetTitel(QStringLiteral("Heute"));
    heute.SetDetail(QStringLiteral("A (40)\rB (30)"));
    gestern.SetTitel(QStringLiteral("Gestern"));
    gestern.SetDetail(QStringLiteral("C (50)"));
    vm.AddGeburtstag(heute);
    vm.AddGeburtstag(gestern);
    // Gestern was added after Heute, yet it is expected at the top of the panel text.
    EXPECT_TRUE(vm.GebPanel().Text.startsWith(QStringLiteral("<b>Gestern</b>")));
    // The expected five lines fit the two bold titles plus Heute's two detail lines, split at the
    // carriage return, and Gestern's one line: 5 * 18 + 65 = 155.
    EXPECT_EQ(vm.GebPanel().Height, 5 * 18 + 65);

    for (const char* t : {"Lizenz", "Medical", "CRM"}) {
        THinweis h;
        h.SetTitel(QString::fromLatin1(t));
        h.SetDetail(QStringLiteral(" ist abgelaufen"));
        vm.AddTermine(h);
    }
    // Three one-line notices give 3 * 18 + 50 = 104, and they keep the order in which they were
    // added.
    EXPECT_EQ(vm.TerminePanel().Height, 3 * 18 + 50);
    EXPECT_LT(vm.TerminePanel().Text.indexOf(QStringLiteral("Lizenz")),
              vm.TerminePanel().Text.indexOf(QStringLiteral("CRM")));

    THinweis e;
    e.SetTitel(QStringLiteral("Heute"));
    e.SetDetail(QStringLiteral("a<br>b<br>"));
    vm.AddEinsatz(e);
    // CountLines gives 2 for this detail, and the test expects four lines in all: 4 * 18 + 50 =
    // 122.
    EXPECT_EQ(vm.EinsatzPanel().Height, (3 + 1) * 18 + 50);
}

TEST(ViewModelHinweis, CategoriesFindTheirPanels)
{
    THinweisViewModel vm(18);
    THinweisListe l;
    Add(l, cat_Tailsign, QStringLiteral("Tailsign"), QStringLiteral("X"));
    // This Meldung notice has the same title as the Tailsign notice, and the Meldung panel text
    // must still contain that title just once.
    Add(l, cat_Meldung, QStringLiteral("Tailsign"), QStringLiteral("D-ABCD ist keinem Muster zugeordnet"));
    Add(l, cat_Landung, QStringLiteral("A320"), QStringLiteral("01.06.2026"), QStringLiteral("a/b/c"));
    Add(l, cat_Landung, QStringLiteral("A330"), QStringLiteral("02.06.2026"));
    Add(l, cat_Request, QStringLiteral("Apr 2026"), QStringLiteral("<ind x=\"10\">Fixpunkt"));
    vm.SetHinweise(l);
    EXPECT_EQ(vm.MeldungPanel().Text.count(QStringLiteral("Tailsign")), 1);
    // Only the A320 landing carries a hint, so only it appears under the bold heading; the A330
    // entry adds nothing.
    EXPECT_EQ(vm.LDGPanel().Hint, QStringLiteral("<b>letzte Landungen</b><br><b>A320 </b>: a/b/c<br>"));
    // The request hint is the title of the request notice after the fixed prefix.
    EXPECT_EQ(vm.RequestPanel().Hint, QStringLiteral("Requestmonat Apr 2026"));
    EXPECT_FALSE(vm.GebPanel().Visible);
}

TEST(HinweisRichText, IndentsBecomeTabsPerLine)
{
    EXPECT_EQ(CountLines(QString()), 0);
    EXPECT_EQ(CountLines(QStringLiteral("a<br>b<br>")), 2);
    EXPECT_EQ(CountLines(QStringLiteral("a<br>b")), 2);
    // The break tag is matched case-sensitively, so an upper-case BR does not start a new line.
    EXPECT_EQ(CountLines(QStringLiteral("a<BR>b")), 1);

    // Each indent x is multiplied by the factor 2.0, so 20, 80 and 125 become 40, 160 and 250.
    const auto r = HinweisToRichText(
        QStringLiteral("<b>Mo<ind x=\"20\">16.03.26</b><ind x=\"80\">LH400<ind x=\"125\">FRA<br>plain<br>"), 2.0);
    ASSERT_EQ(r.Indents.size(), 2);
    // The cell widths in the HTML are the gaps between these indents: 40, 160 - 40 = 120 and 250 -
    // 160 = 90, and the last cell has no width.
    EXPECT_EQ(r.Indents[0], (QList<qreal>{40, 160, 250}));
    EXPECT_TRUE(r.Indents[1].isEmpty());
    // The indent tags are consumed; only table cells and paragraphs remain in the HTML.
    EXPECT_FALSE(r.Html.contains(QStringLiteral("<ind")));
    // Cells start at the indents; the bold title is closed and reopened across its cells.
    EXPECT_EQ(r.Html,
              QStringLiteral(
                  "<table cellspacing=\"0\" cellpadding=\"0\" style=\"margin:0\"><tr>"
                  "<td width=\"40\" style=\"white-space:nowrap; padding-right:6px\"><b>Mo</b></td><td width=\"120\" "
                  "style=\"white-space:nowrap; padding-right:6px\"><b>16.03.26</b></td>"
                  "<td width=\"90\" style=\"white-space:nowrap; padding-right:6px\">LH400</td><td "
                  "style=\"white-space:nowrap; padding-right:6px\">FRA</td></tr></table>"
                  "<p style=\"margin:0\">plain</p>"));
}
