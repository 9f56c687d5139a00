/*
 * Turns a list of notices into the HTML text, height, visibility and hint of six panels. It also
 * runs the check that a TCheckMessage asks for. SetHinweise clears the hints and panels, then
 * passes each notice by category to one of the Add methods. Each Add method appends or prepends an
 * HTML fragment, shows its panel and calls Refresh. The birthday, message, due-date and duty
 * panels also recompute their height from the line count times FS18 plus a margin. The
 * subscription made in the constructor is removed in the destructor, since the handler captures
 * this.
 */
#include "ViewModelHinweis.h"

#include "Checks.h"
#include "HinweisRichText.h"
#include "MessagesBase.h"
#include "ModelHinweis.h"

THinweisViewModel::THinweisViewModel(int aS18, QObject* parent) : TViewModelBase(parent), FS18(aS18)
{
    FSubID = MessageManager().SubscribeToMessage<TCheckMessage>(
        [this](QObject*, const TCheckMessage& m) { OnCheckMessage(m.Typ()); });
}

THinweisViewModel::~THinweisViewModel()
{
    MessageManager().Unsubscribe<TCheckMessage>(FSubID);
}

void THinweisViewModel::OnCheckMessage(int aTyp)
{
    // Type values other than these five run no check.
    switch (aTyp) {
        case Termine:
            TChecks::CheckTermine();
            break;
        case Landung:
            TChecks::CheckLandungen();
            break;
        case Tailsign:
            TChecks::CheckTailsigns();
            break;
        case Geburtstag:
            TChecks::CheckGeburtstag();
            break;
        case Einsatz:
            TChecks::CheckEinsatz();
            break;
        default:
            break;
    }
}

void THinweisViewModel::Clear()
{
    // Only Text and Visible are reset. Hint and Height keep their values, which is why SetHinweise
    // empties the hints itself.
    for (THinweisPanel* p : {&FGeb, &FLDG, &FTermine, &FEinsatz, &FMeldung, &FRequest}) {
        p->Text.clear();
        p->Visible = false;
    }
    // One refresh after all six panels are reset, not one per panel.
    Refresh();
}

void THinweisViewModel::AddGeburtstag(const THinweis& aHinweis)
{
    QString lines;
    // The detail is split at carriage returns, and each line is indented by 30 and ended with a
    // break.
    for (const QString& line : aHinweis.Detail().split(QLatin1Char('\r')))
        lines += QStringLiteral("<ind x=\"30\">") + line + QStringLiteral("<br>");
    // Prepended, so the birthday added last is shown first.
    FGeb.Text = QStringLiteral("<b>") + aHinweis.Titel() + QStringLiteral("</b><br>") + lines + FGeb.Text;
    // With FS18 at 18 and four lines counted, the height is 4 * 18 + 65 = 137.
    FGeb.Height = CountLines(FGeb.Text) * FS18 + 65;
    FGeb.Visible = true;
    Refresh();
}

void THinweisViewModel::AddLandung(const THinweis& aHinweis)
{
    // Landings are appended, and this panel's height is not recomputed.
    FLDG.Text += QStringLiteral("<b>") + aHinweis.Titel() + QStringLiteral(" </b> nächste Landung: <b>") +
                 aHinweis.Detail() + QStringLiteral("</b><br>");
    if (!aHinweis.Hint().isEmpty()) {
        // The heading goes in once, before the first landing hint.
        if (FLDG.Hint.isEmpty())
            FLDG.Hint = QStringLiteral("<b>letzte Landungen</b><br>");
        FLDG.Hint += QStringLiteral("<b>") + aHinweis.Titel() + QStringLiteral(" </b>: ") + aHinweis.Hint() +
                     QStringLiteral("<br>");
    }
    FLDG.Visible = true;
    Refresh();
}

void THinweisViewModel::AddMeldung(const THinweis& aHinweis)
{
    FMeldung.Text += QStringLiteral("<b>") + aHinweis.Titel() + QStringLiteral(" </b><ind x=\"120\">") +
                     aHinweis.Detail() + QStringLiteral("<br>");
    // Uses a margin of 50 instead of the birthday panel's 65. Three lines at 18 give 104.
    FMeldung.Height = CountLines(FMeldung.Text) * FS18 + 50;
    FMeldung.Visible = true;
    Refresh();
}

void THinweisViewModel::AddTermine(const THinweis& aHinweis)
{
    FTermine.Text += QStringLiteral("<b>") + aHinweis.Titel() + QStringLiteral("</b> <ind x=\"120\">") +
                     aHinweis.Detail() + QStringLiteral("<br>");
    FTermine.Height = CountLines(FTermine.Text) * FS18 + 50;
    FTermine.Visible = true;
    Refresh();
}

void THinweisViewModel::AddRequest(const THinweis& aHinweis)
{
    // Each request notice overwrites the hint, so the title of the last one remains.
    FRequest.Hint = QStringLiteral("Requestmonat ") + aHinweis.Titel();
    FRequest.Text += aHinweis.Detail() + QStringLiteral("<br>");
    FRequest.Visible = true;
    Refresh();
}

void THinweisViewModel::AddEinsatz(const THinweis& aHinweis)
{
    // Prepended, like birthdays, so the list's order appears reversed.
    FEinsatz.Text = QStringLiteral("<b>") + aHinweis.Titel() + QStringLiteral("</b>") + aHinweis.Detail() +
                    QStringLiteral("<br>") + FEinsatz.Text;
    // One extra line is counted. Three lines at 18 give (3 + 1) * 18 + 50 = 122.
    FEinsatz.Height = (CountLines(FEinsatz.Text) + 1) * FS18 + 50;
    FEinsatz.Visible = true;
    Refresh();
}

void THinweisViewModel::SetHinweise(const THinweisListe& aListe)
{
    // Clear leaves hints untouched, so they are emptied here before the panels are filled again.
    FLDG.Hint.clear();
    FRequest.Hint.clear();
    FGeb.Hint.clear();
    FTermine.Hint.clear();
    FMeldung.Hint.clear();
    Clear();
    // Notices are handled in list order. Panels that prepend therefore show them in reverse.
    for (int i = 0; i < aListe.Count(); ++i) {
        const THinweis* h = aListe.Objects(i);
        // Null entries are skipped.
        if (!h)
            continue;
        switch (h->Categorie()) {
            // Alarms and messages share the message panel.
            case cat_Alarm:
            case cat_Meldung:
                AddMeldung(*h);
                break;
            case cat_Einsatz:
                AddEinsatz(*h);
                break;
            case cat_Geburtstag:
                AddGeburtstag(*h);
                break;
            case cat_Termine:
                AddTermine(*h);
                break;
            case cat_Landung:
                AddLandung(*h);
                break;
            case cat_Request:
                AddRequest(*h);
                break;
            // Tail-sign notices have no panel.
            case cat_Tailsign:
                break;
        }
    }
}
