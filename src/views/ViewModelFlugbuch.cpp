#include "ViewModelFlugbuch.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "Flugbuchunit.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "dmcrew.h"

#include <QHash>

using namespace tarv::db;

namespace {

TFlugbuchViewModel::TMonthLoader& MonthLoader()
{
    static TFlugbuchViewModel::TMonthLoader loader;
    return loader;
}

const QString SaveQuestion = QStringLiteral("Flugbuch ist noch nicht gespeichert! ") + QChar(13) +
                             QStringLiteral("Jetzt Speichern ?");

// Keeps the current profile of the thread across work that selects the profile
// of each entry's date.
class TProfilRestorer {
public:
    TProfilRestorer() : FState(CaptureAktProfil()) {}
    ~TProfilRestorer() { RestoreAktProfil(FState); }
    TProfilRestorer(const TProfilRestorer&) = delete;
    TProfilRestorer& operator=(const TProfilRestorer&) = delete;

private:
    TAktProfilState FState;
};

}  // namespace

TFlugbuchViewModel::TFlugbuchViewModel(QObject* parent) : TAktuellViewModel(parent)
{
    SetOnAktMonthChanged([this](TDateTime d) { LoadMonth(d); });
    fsubid = MessageManager().SubscribeToMessage<TCheckUpdatesPending>(
        [this](QObject*, const TCheckUpdatesPending&) { AskSave(QStringLiteral("Flugbuch speichern (U)")); });
}

TFlugbuchViewModel::~TFlugbuchViewModel()
{
    MessageManager().Unsubscribe<TCheckUpdatesPending>(fsubid);
}

void TFlugbuchViewModel::SetMonthLoader(TMonthLoader aLoader)
{
    MonthLoader() = std::move(aLoader);
}

std::unique_ptr<TFlugList> TFlugbuchViewModel::LoadList(TDateTime aDate)
{
    if (MonthLoader())
        return MonthLoader()(aDate);
    return AlleFluegeimMonat(aDate);
}

TFlugList* TFlugbuchViewModel::FlugList()
{
    if (!FFlugList)
        FFlugList = LoadList(GAktuell().AktDay());
    return FFlugList.get();
}

void TFlugbuchViewModel::SetModified(bool Value)
{
    FModified = Value;
    NotifyPropertyChanged(QStringLiteral("Modified"));
}

void TFlugbuchViewModel::AskSave(const QString& aTitle)
{
    if (!FModified)
        return;
    if (AskYesNo(SaveQuestion, aTitle)) {
        // A failed save keeps the edits marked; they are dropped with the list
        // that is read next, as with No.
        if (!Save())
            SetModified(false);
    } else {
        SetModified(false);
    }
}

void TFlugbuchViewModel::LoadMonth(TDateTime D)
{
    AskSave(QStringLiteral("Flugbuch speichern (R)"));
    FFlugList.reset();
    FFlugList = LoadList(D);
}

void TFlugbuchViewModel::DoRebuild(TDateTime aDate)
{
    LoadMonth(aDate);
    TAktuellViewModel::DoRebuild(aDate);
}

void TFlugbuchViewModel::LoescheFluegeImMonat()
{
    const TDateTime d = AktDay();
    auto qry = DataPriv->GetNewQry();
    qry->Add(QStringLiteral("DELETE FROM flugdat"));
    qry->Add(QStringLiteral("WHERE (Tag >= :pstart) and (Tag <= :pende)"));
    qry->ParamByName(QStringLiteral("pstart"), DateValue(StartOfTheMonth(d)));
    qry->ParamByName(QStringLiteral("pende"), DateValue(DateOf(EndOfTheMonth(d))));
    qry->ExecSQL();
}

bool TFlugbuchViewModel::Save()
{
    if (FOnSave)
        FOnSave();
    TFlugList* list = FlugList();
    // Entries the user inserted get their leg while saving; a failed save gives
    // them back their "new" mark, so that the next try places them again.
    QList<TFlugbuchitem*> neu;
    QString fehler;
    try {
        TTransactionGuard trans(DataPriv->Connection());
        LoescheFluegeImMonat();
        for (TFlugbuchitem* f : *list) {
            if (f->Leg() == -1) {
                neu.append(f);
                DataPriv->GetSetTagLeg(f);
            }
            if (!DataPriv->SaveFlug(f))
                throw EDatabaseError(QStringLiteral("Eintrag %1 vom %2 wurde nicht geschrieben.")
                                         .arg(f->FlugNr(), DateToStr(TDataPriv::KeyTag(*f))));
        }
        trans.Commit();
    } catch (const std::exception& e) {
        fehler = QString::fromLocal8Bit(e.what());
    }
    if (!fehler.isEmpty()) {
        for (TFlugbuchitem* f : neu)
            f->SetLeg(-1);
        SetModified(true);
        ShowInfo(QStringLiteral("Das Flugbuch wurde nicht gespeichert, die Änderungen sind noch offen.\n") + fehler,
                 QStringLiteral("Datenbank"));
        return false;
    }
    SetModified(false);
    RunRebuild(true, GAktuell().firstday());
    return true;
}

bool TFlugbuchViewModel::CompleteFlug(const QString& FlugNr, QString& Von, QString& Nach, TDateTime& Ab,
                                      TDateTime& An)
{
    try {
        auto qry = DataPriv->GetNewQry();
        qry->Add(QStringLiteral("select * from flugdat where (FlugNr = :pflugnr) order by Tag desc"));
        qry->ParamByName(QStringLiteral("pflugnr"), FlugNr);
        qry->Open();
        if (qry->IsEmpty())
            return false;
        qry->First();
        if (!Von.isEmpty() && Von != qry->AsString(QStringLiteral("Von")))
            return false;
        Von = qry->AsString(QStringLiteral("Von"));
        Nach = qry->AsString(QStringLiteral("Nach"));
        Ab = qry->AsDateTime(QStringLiteral("Ab"));
        An = qry->AsDateTime(QStringLiteral("An"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<TFlugList> TFlugbuchViewModel::AlleFluegeimMonat(TDateTime aDate)
{
    const TDateTime S = StartOfTheMonth(aDate);
    const TDateTime E = DateOf(EndOfTheMonth(aDate));
    auto list = std::make_unique<TFlugList>();
    if (!DataPriv)
        return list;
    TProfilRestorer profil;

    // One query for the crews of the days around the month, one for its rows.
    if (DataCrew)
        DataCrew->PreloadCrewlisten(S - 5, E + 6, false);
    auto qry = DataPriv->GetNewQry();
    qry->Add(QStringLiteral("SELECT * FROM flugdat"));
    qry->Add(QStringLiteral("WHERE"));
    qry->Add(QStringLiteral("(Typ <> -1)"));
    qry->Add(QStringLiteral(" AND (Tag >= :Startdatum)"));
    qry->Add(QStringLiteral(" AND (Tag <=:Enddatum)"));
    qry->Add(QStringLiteral("ORDER BY Tag, Leg"));
    qry->ParamByName(QStringLiteral("Startdatum"), DateValue(S - 1));
    qry->ParamByName(QStringLiteral("Enddatum"), DateValue(E + 1));
    qry->Open();

    // Aircraft types by registration and day, so that the legs of one aircraft
    // ask the common database once.
    QHash<QString, QString> muster;
    TFlugbuchitem* V = nullptr;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        std::unique_ptr<TFlugbuchitem> f = DataPriv->ReadFlug(*qry);
        SelectProfil(f->Plan()->UTCStartdatum());
        f->ZeitenKorrigieren(V);
        if (DataCrew && DataCrew->CheckCrewVorhanden(f.get()))
            f->SetCrewListe(DataCrew->GetMonthCrewlist(V, f.get(), nullptr).release());
        if (f->SchichtDatum() > E)
            break;
        if (f->Muster.isEmpty()) {
            const bool flugartig = f->Typ == 1 || f->Typ == 3 || f->Typ == 14 || f->Layover || f->StandbyAirport;
            const QString key = f->KZ + QLatin1Char('|') + DateToIso(f->Plan()->UTCStartdatum());
            auto it = muster.constFind(key);
            if (flugartig && !f->KZ.isEmpty() && it != muster.constEnd()) {
                TFlugbuchitem::CompleteKennzeichen(f->KZ);
                f->Muster = *it;
            } else {
                const QString m = f->FindMuster();
                if (flugartig && !f->KZ.isEmpty())
                    muster.insert(key, m);
            }
        }
        V = f.get();
        list->Add(f.release());
    }
    return list;
}
