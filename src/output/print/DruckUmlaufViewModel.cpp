/*
 * Keeps the list of rotations offered for printing and walks the grid of frames they are printed
 * into. GetUmlaufList or Uebernehmen replaces the owned list, and GetItemIndex and GetUmlauf index
 * into whichever list was set last. A run calls Start first to fix the origins and put the walk
 * before row 1. It then calls CalcMaxSpalten to set the column count, and each NeuerRahmen after
 * that yields the next frame in Rahmen, moving AktSpalte, AktZeile and Page along.
 */
#include "DruckUmlaufViewModel.h"

#include "CommonSettingsFile.h"
#include "DateTime.h"
#include "ModelBaseTime.h"
#include "ModelBaseUmlauf.h"
#include "ModelEinsatzplan.h"
#include "ModelUmlauf.h"
#include "Seams.h"

#include <algorithm>

TDruckUmlaufViewModel::TDruckUmlaufViewModel() : FUmlaufList(std::make_unique<TUmlaufList>()) {}

TDruckUmlaufViewModel::~TDruckUmlaufViewModel() = default;

TUmlaufList& TDruckUmlaufViewModel::GetUmlaufList(TUmlObj* aUml)
{
    const TDateTime von = tarv::Today() - 26;
    return Uebernehmen(TEinsatzplan::AlleFlugEinsaetzeVonBis(von, IncMonth(von, 2)), aUml);
}

TUmlaufList& TDruckUmlaufViewModel::Uebernehmen(std::unique_ptr<TUmlaufList> aListe, TUmlObj* aUml)
{
    // A null list becomes an empty one, so the sort, the loop and every later Count() never meet a
    // null list.
    FUmlaufList = aListe ? std::move(aListe) : std::make_unique<TUmlaufList>();
    // Orders by UTC start; two rotations with the same start are ordered by their UTC end.
    FUmlaufList->Sort([](const TUmlObj* a, const TUmlObj* b) {
        if (a->Datum()->UTCStart() != b->Datum()->UTCStart())
            return a->Datum()->UTCStart() < b->Datum()->UTCStart();
        return a->Datum()->UTCEnde() < b->Datum()->UTCEnde();
    });
    if (aUml) {
        // Being listed means having the same list text, so a separate object with equal dates and
        // description counts as already there.
        const QString text = CreateListEintrag(*aUml);
        bool gelistet = false;
        for (TUmlObj* u : FUmlaufList->Items())
            gelistet = gelistet || CreateListEintrag(*u) == text;
        if (!gelistet) {
            // The copy is added after the sort, so it always stands last, whatever its start.
            auto kopie = std::make_unique<TUmlObj>();
            kopie->Assign(aUml);
            FUmlaufList->Add(kopie.release());
        }
    }
    return *FUmlaufList;
}

int TDruckUmlaufViewModel::GetItemIndex(const TUmlObj* aUml) const
{
    if (!aUml)
        return -1;
    // Matches on the local start alone and returns the first hit; two rotations starting at the
    // same moment give the first one's index.
    for (int i = 0; i < FUmlaufList->Count(); ++i)
        if ((*FUmlaufList)[i]->Datum()->LTStart() == aUml->Datum()->LTStart())
            return i;
    return -1;
}

TUmlObj* TDruckUmlaufViewModel::GetUmlauf(int aIndex) const
{
    return aIndex >= 0 && aIndex < FUmlaufList->Count() ? (*FUmlaufList)[aIndex] : nullptr;
}

void TDruckUmlaufViewModel::Start(int aOffsetX, int aOffsetY)
{
    // Each origin is the larger of the margin and the printer offset: a margin of 500 and an
    // offset of 800 give 800.
    FOriginOben = std::max(Settings::Druck::RandOben, aOffsetY);
    FOriginLinks = std::max(Settings::Druck::RandLinks, aOffsetX);
    Page = 1;
    AktSpalte = 1;
    // Row 0, so that the first NeuerRahmen steps to row 1 of column 1.
    AktZeile = 0;
}

void TDruckUmlaufViewModel::Reset()
{
    // Unlike Start's row 0, the next NeuerRahmen after this goes to row 2.
    AktSpalte = 1;
    AktZeile = 1;
}

void TDruckUmlaufViewModel::CalcMaxSpalten(int aBreite)
{
    // A frame width of 0 or less in the settings would divide by zero, so the divisor is at least
    // 1.
    const int breite = std::max(1, Settings::Druck::Umlaufbreite);
    // A width of 20000, a left margin of 1000 and frames 6000 wide give 19000 / 6000 = 3 columns.
    Maxspalten = std::max(1, (aBreite - Settings::Druck::RandLinks) / breite);
}

QRect TDruckUmlaufViewModel::SetRahmenGrenze(int aSpalte, int aZeile)
{
    // Column 2 with frames 6000 wide and a left origin of 1000 gives left = 6000 + 1000 = 7000.
    const int left = Settings::Druck::Umlaufbreite * (aSpalte - 1) + FOriginLinks;
    const int top = Settings::Druck::Umlaufhoehe * (aZeile - 1) + FOriginOben;
    // Right and bottom as the sheet measures them: the frame's far edges.
    Rahmen = QRect(QPoint(left, top), QPoint(left + Settings::Druck::Umlaufbreite, top + Settings::Druck::Umlaufhoehe));
    return Rahmen;
}

QRect TDruckUmlaufViewModel::NeuerRahmen(int aMaxY)
{
    ++AktZeile;
    SetRahmenGrenze(AktSpalte, AktZeile);
    // A frame that does not fit even at the top of a column stays there: the
    // walk goes on to the next column or page instead of searching for room.
    if (Rahmen.bottom() >= aMaxY && AktZeile > 1) {
        if (AktSpalte < Maxspalten) {
            ++AktSpalte;
        } else {
            // After the last column the walk wraps to column 1 of a new page; Page is the only
            // page count kept.
            ++Page;
            AktSpalte = 1;
        }
        AktZeile = 1;
        SetRahmenGrenze(AktSpalte, AktZeile);
    }
    return Rahmen;
}

QString TDruckUmlaufViewModel::MessZeile()
{
    return QStringLiteral("DHLH XXXX XXXX XX:XX XX:XX XXXX XXXX ");
}

int TDruckUmlaufViewModel::NormalSchrift(const std::function<int(int)>& aZeilenbreite)
{
    int groesse = 12;
    // Tries sizes one step at a time from 12 downward and stops at the first one whose measured
    // line width plus 2900 fits into Umlaufbreite.
    while (groesse > KleinsteSchrift && aZeilenbreite(groesse) + 2900 > Settings::Druck::Umlaufbreite)
        --groesse;
    return groesse;
}

QString TDruckUmlaufViewModel::CreateListEintrag(TBaseUmlObj& aUml)
{
    const TBasetime* d = aUml.Datum();
    return DateToStr(d->UTCStartdatum()) + QLatin1Char(' ') +
           FormatDateTime(QStringLiteral("hh:nn:ss"), d->UTCStart()) + QStringLiteral(" - ") + aUml.Beschreibung() +
           QStringLiteral(" - ") + DateToStr(d->UTCEnddatum()) + QLatin1Char(' ') +
           FormatDateTime(QStringLiteral("hh:nn:ss"), d->UTCEnde());
}
