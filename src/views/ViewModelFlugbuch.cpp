#include "ViewModelFlugbuch.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "Flugbuchitem.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"

#include <QTimer>

using namespace tarv::db;

namespace {

TFlugbuchViewModel::TMonthLoader& MonthLoader()
{
    static TFlugbuchViewModel::TMonthLoader loader;
    return loader;
}

const QString SaveQuestion =
    QStringLiteral("Flugbuch ist noch nicht gespeichert! ") + QChar(13) + QStringLiteral("Jetzt Speichern ?");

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
    if (!DataPriv)
        return std::make_unique<TFlugList>();
    // The reader selects the profile of every entry; the page keeps its own.
    TProfilRestorer profil;
    return TEinsatzplan::AlleFluegeimMonat(aDate);
}

TFlugList* TFlugbuchViewModel::FlugList()
{
    if (!FFlugList)
        ReloadList(GAktuell().AktDay());
    return FFlugList.get();
}

void TFlugbuchViewModel::SetModified(bool Value)
{
    FModified = Value;
    NotifyPropertyChanged(QStringLiteral("Modified"));
}

bool TFlugbuchViewModel::AskSave(const QString& aTitle)
{
    if (!FModified)
        return true;
    if (AskYesNo(SaveQuestion, aTitle))
        return Save();  // a failed save keeps the edits marked as unsaved
    SetModified(false);
    return true;
}

void TFlugbuchViewModel::ReloadList(TDateTime aDate)
{
    FFlugList.reset();
    FFlugList = LoadList(aDate);
    FListDay = aDate;
}

void TFlugbuchViewModel::LoadMonth(TDateTime D)
{
    const bool sameMonth = FFlugList && StartOfTheMonth(FListDay) == StartOfTheMonth(D);
    // Back on the month whose edits could not be saved: they are still shown.
    if (sameMonth && FModified)
        return;
    if (!AskSave(QStringLiteral("Flugbuch speichern (R)"))) {
        // Saving failed: keep the edits and return to their month once the
        // current change of day has run its course.
        if (!sameMonth) {
            const TDateTime back = FListDay;
            QTimer::singleShot(0, this, [back] { GAktuell().SetAktDay(back); });
        }
        return;
    }
    ReloadList(D);
}

void TFlugbuchViewModel::DoRebuild(TDateTime aDate)
{
    LoadMonth(aDate);
    TAktuellViewModel::DoRebuild(aDate);
}

void TFlugbuchViewModel::LoescheFluegeImMonat()
{
    if (!TEinsatzplan::LoescheFluegeimMonat(AktDay()))
        throw EDatabaseError(QStringLiteral("Die Einträge des Monats wurden nicht gelöscht."));
}

bool TFlugbuchViewModel::Save()
{
    if (FOnSave)
        FOnSave();
    TFlugList* list = FlugList();
    // Entries the user inserted get their leg while saving, and the entries
    // behind them on their day move one leg back; a failed save gives every
    // entry back the leg it had, so that the next try places them again.
    QList<QPair<TFlugbuchitem*, int>> legs;
    for (TFlugbuchitem* f : *list)
        legs.append({f, f->Leg()});
    auto schreibe = [](TFlugbuchitem* f) {
        if (!DataPriv->SaveFlug(f))
            throw EDatabaseError(QStringLiteral("Eintrag %1 vom %2 wurde nicht geschrieben.")
                                     .arg(f->FlugNr(), DateToStr(TDataPriv::KeyTag(*f))));
    };
    QString fehler;
    try {
        TTransactionGuard trans(DataPriv->Connection());
        LoescheFluegeImMonat();
        // The stored entries first: an inserted one is placed among all rows of
        // its day, and no later row takes the leg it was given.
        for (TFlugbuchitem* f : *list) {
            if (f->Leg() != -1)
                schreibe(f);
        }
        for (const auto& [f, alt] : legs) {
            if (alt != -1)
                continue;
            const int leg = DataPriv->GetSetTagLeg(f);
            const TDateTime tag = TDataPriv::KeyTag(*f);
            // When the rows from that leg on made room (the leg is free now, not
            // taken by a row at the same time), their entries move in the list too.
            auto belegt = DataPriv->GetNewQry();
            belegt->Add(QStringLiteral("select Leg from flugdat where (Tag = :ptag) and (Leg = :pleg)"));
            belegt->ParamByName(QStringLiteral("ptag"), DateValue(tag));
            belegt->ParamByName(QStringLiteral("pleg"), leg);
            belegt->Open();
            if (leg > 0 && belegt->IsEmpty()) {
                for (TFlugbuchitem* g : *list) {
                    if (g != f && g->Leg() >= leg && TDataPriv::KeyTag(*g) == tag)
                        g->SetLeg(g->Leg() + 1);
                }
            }
            schreibe(f);
        }
        trans.Commit();
    } catch (const std::exception& e) {
        fehler = QString::fromLocal8Bit(e.what());
    }
    if (!fehler.isEmpty()) {
        for (const auto& [f, leg] : legs)
            f->SetLeg(leg);
        SetModified(true);
        ShowInfo(QStringLiteral("Das Flugbuch wurde nicht gespeichert, die Änderungen sind noch offen.\n") + fehler,
                 QStringLiteral("Datenbank"));
        return false;
    }
    SetModified(false);
    RunRebuild(true, GAktuell().firstday());
    return true;
}

bool TFlugbuchViewModel::CompleteFlug(const QString& FlugNr, QString& Von, QString& Nach, TDateTime& Ab, TDateTime& An)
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
