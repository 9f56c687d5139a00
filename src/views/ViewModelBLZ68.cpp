/*
 * Works out the BLZ68 figures for a route by filling a scratch TFlugbuchitem and reading its BLZ68
 * and BZW68 getters. Suchen sets the aircraft type and both directions of the route. Then, for a
 * summer date and a winter date, it sets the plan's start date and formats one value per
 * direction.
 */
#include "ViewModelBLZ68.h"

#include "CommonUtils.h"
#include "DateTime.h"
#include "Flugbuchitem.h"
#include "Seams.h"

TBLZ68ViewModel::TBLZ68ViewModel(QObject* parent) : TViewModelBase(parent), FFlug(std::make_unique<TFlugbuchitem>())
{
    FFlug->Typ = 1;
}

TBLZ68ViewModel::~TBLZ68ViewModel() = default;

QString TBLZ68ViewModel::MusterOf(int aFZTyp)
{
    switch (aFZTyp) {
        case 1:
            return QStringLiteral("B737");
        case 2:
            return QStringLiteral("A300");
        case 3:
            return QStringLiteral("E190");
        default:
            // Every other choice gives A320, including 0.
            return QStringLiteral("A320");
    }
}

void TBLZ68ViewModel::Clear()
{
    FZTyp = 0;
    for (int i = 0; i < 2; ++i) {
        RowVon[i].clear();
        RowNach[i].clear();
        Sommer[i].clear();
        Winter[i].clear();
    }
}

QString TBLZ68ViewModel::Wert() const
{
    // The block time uses the pattern "hh:nn", followed by " / " and BZW68 in fixed notation.
    return FormatDateTime(QStringLiteral("hh:nn"), FFlug->BLZ68()) + QStringLiteral(" / ") +
           FormatFixed(FFlug->BZW68());
}

bool TBLZ68ViewModel::Suchen(const QString& aVon, const QString& aNach)
{
    // Returns before touching any result, so the previous results stay as they were.
    if (aVon.isEmpty() || aNach.isEmpty()) {
        ShowInfo(QStringLiteral("Bitte eine Strecke eingeben"));
        return false;
    }
    const QString von = aVon.toUpper();
    const QString nach = aNach.toUpper();
    FFlug->Muster = MusterOf(FZTyp);
    RowVon[0] = von;
    RowNach[0] = nach;
    RowVon[1] = nach;
    RowNach[1] = von;

    // The 2nd of June and the 2nd of November of the current year stand for summer and winter.
    const int year = YearOf(tarv::Today());
    struct Season {
        int month;
        QString* out;
    };
    for (const Season& s : {Season{6, Sommer}, Season{11, Winter}}) {
        FFlug->Plan()->SetUTCStartdatum(EncodeDate(year, s.month, 2));
        for (int row = 0; row < 2; ++row) {
            // Wert reads the entry right after the route is set, so each row gets the value for
            // its own direction.
            FFlug->SetVon(RowVon[row]);
            FFlug->SetNach(RowNach[row]);
            s.out[row] = Wert();
        }
    }
    return true;
}
