#pragma once
// A small capacity planner: work places offer a capacity of seconds per day in
// one or more parallel lanes, orders occupy a stretch of it, and the planner
// finds for an order the earliest free stretch at or after a wished start.
// Times are pairs of a whole day (day serial) and seconds after midnight.
//
// Ownership: the model owns its work places, every order ever registered and
// every caller object handed to it (AdoptAdditional) until it is cleared; the
// order map and the occupations hold non-owning pointers, so an order that
// replaces another with the same id leaves no dangling bar behind.

#include <QString>
#include <map>
#include <memory>
#include <vector>

// Base of the objects a caller attaches to an order (the chart's bar drawer).
class TPlanAdditional {
public:
    virtual ~TPlanAdditional() = default;
};

class TFAPItem {
public:
    virtual ~TFAPItem() = default;

    // Flags of Zusatz.
    static constexpr int ZusatzNichtAmStart = 2;
    static constexpr int ZusatzSelektiert = 16;
    static constexpr int ZusatzBleibt = 256;

    QString idFert;
    int Pos = 0;
    QString IDPlae;
    QString AblStatus;
    int Platz = 0;
    QChar Fixierung = QLatin1Char('N');
    int PlStartDatum = 0;
    int PLStartzeit = 0;
    int PlEndDatum = 0;
    int PlEndZeit = 0;
    int dlz = 0;
    int IstStartdatum = 0;
    int IstStartzeit = 0;
    int IstEndDatum = 0;
    int IstEndZeit = 0;
    int Zusatz = 0;
    TPlanAdditional* Additional = nullptr;  // not owned

    // The actual start once started ("A"), the actual end once ended ("E"),
    // else the planned values.
    int Startdatum() const;
    int Startzeit() const;
    int Enddatum() const;
    int Endzeit() const;
    void AddAdditional(TPlanAdditional* obj) { Additional = obj; }
};

class TFertAuft : public TFAPItem {
public:
    TFertAuft() = default;
    TFertAuft(const QString& aId, const QString& aPlatzId, int aPlatz, bool aFix, int aStartDatum, int aStartZeit,
              int aEndDatum, int aEndZeit, int aDlz);
    int AblDatum = 0;
    int Prioritaet = 0;
    QString IDTeil;
};

// A stretch on a lane.
struct TFreiplatz {
    int Startdatum = 0;
    int Startzeit = 0;
    int Enddatum = 0;
    int Endzeit = 0;
    int Platz = 0;
};

// One occupation: the stretch and the position occupying it (not owned).
struct TBelegt : TFreiplatz {
    TFAPItem* FAPItem = nullptr;
    void Assign(TFAPItem* aItem);
};

// The lane index of one work place: per lane the occupations ordered by start
// key and by end key, each with a cursor. Lanes are numbered from 1.
class TBelList {
public:
    static constexpr int MaxPlatz = 20;
    explicit TBelList(int aAnzPlatz = 1);
    ~TBelList();
    TBelList(const TBelList&) = delete;
    TBelList& operator=(const TBelList&) = delete;

    static double MakeKey(int aDay, int aSeconds);
    static void DecodeKey(double aKey, int& aDay, int& aSeconds);

    int AnzPlatz() const { return FAnzPlatz; }
    void Insert(TFAPItem* aItem);
    void Delete(TFAPItem* aItem);
    void Clear();

    TBelegt* GetNext(int aDay, int aSeconds, int aPlatz);
    TBelegt* GetPrior(int aDay, int aSeconds, int aPlatz);
    TBelegt* GetEndNext(int aDay, int aSeconds, int aPlatz);
    TBelegt* GetEndPrior(int aDay, int aSeconds, int aPlatz);
    TBelegt* GetNext(int aPlatz);
    TBelegt* GetPrior(int aPlatz);
    TBelegt* GetEndNext(int aPlatz);
    TBelegt* GetEndPrior(int aPlatz);
    // The occupations of a lane in start order.
    std::vector<TBelegt*> InStartOrder(int aPlatz) const;

private:
    struct TBelItem {
        TBelegt Item;
        double Key = 0;
        double EndKey = 0;
    };
    struct TLane {
        std::vector<TBelItem*> Start;  // by Key
        std::vector<TBelItem*> End;    // by EndKey
        int AktPos = -1;
        int EndAktPos = -1;
    };
    TLane* Lane(int aPlatz);
    const TLane* Lane(int aPlatz) const;
    static TBelegt* At(std::vector<TBelItem*>& v, int& cursor, int idx);

    int FAnzPlatz;
    std::vector<TLane> FLanes;
    std::vector<std::unique_ptr<TBelItem>> FItems;
};

class TArbeitsplatz {
public:
    explicit TArbeitsplatz(const QString& aId);

    QString IDPlae;
    QString Benennung;
    int StandardKapaz = 86400;
    int Ueberzeit = 0;

    int AnzMitarbeiter() const { return FAnzMitarbeiter; }
    TBelList& Belegung() { return FBelegung; }
    int GetKapazitaet(int aDay) const;

    void KapaBelegen(TFAPItem* aItem);
    void KapaFreigeben(TFAPItem* aItem);

    int CalcKapaDiff(int aStartDay, int aStartSec, int aEndDay, int aEndSec) const;
    void CalcEndTermin(int aDlz, int aStartDay, int aStartSec, int& aEndDay, int& aEndSec) const;
    int CheckLuecke(int& aStartDay, int& aStartSec, int& aEndDay, int& aEndSec, int aPlatz);
    int CheckMaxLuecke(int& aStartDay, int& aStartSec, int& aEndDay, int& aEndSec);
    int CheckStartEnde(int aDlz, int& aStartDay, int& aStartSec, int& aEndDay, int& aEndSec);

private:
    int FAnzMitarbeiter = 1;
    TBelList FBelegung{1};
};

class TdmPlanen {
public:
    TdmPlanen() = default;
    ~TdmPlanen();
    TdmPlanen(const TdmPlanen&) = delete;
    TdmPlanen& operator=(const TdmPlanen&) = delete;

    // Adds or replaces the work place of that id; nullptr removes it.
    void SetArbeitsplatz(const QString& aId, std::unique_ptr<TArbeitsplatz> aAP);
    TArbeitsplatz* GetArbeitsplatz(const QString& aId) const;

    // Registers the order under aId (its own idFert when new); a later order
    // with the same id replaces the earlier one in the map, which stays alive.
    // nullptr removes the id from the map. Returns the registered order.
    TFertAuft* SetFertAuft(const QString& aId, std::unique_ptr<TFertAuft> aFA);
    // Takes over an order without registering it (one that is planned first).
    TFertAuft* AdoptFertAuft(std::unique_ptr<TFertAuft> aFA);
    void RegisterFertAuft(const QString& aId, TFertAuft* aFA);
    TFertAuft* GetFertAuft(const QString& aId) const;
    const std::map<QString, TFertAuft*>& FAList() const { return FFAList; }

    // Keeps a caller object alive until ClearAlleFertAuftAdditional.
    TPlanAdditional* AdoptAdditional(std::unique_ptr<TPlanAdditional> aObj);

    void ClearAlleAP();
    void ClearAlleFertAuft();
    void ClearAlleFertAuftAdditional();
    // Work places, then caller objects, then orders.
    void ClearAll();

    // Plans the order forward from its own start (see FAPPlanenVor).
    bool FERTPlanenVor(TFertAuft* aFA);
    bool FAPPlanenVor(TArbeitsplatz* aAP, TFAPItem* aItem);

    bool Modified = false;

private:
    std::map<QString, std::unique_ptr<TArbeitsplatz>> FAPList;
    std::map<QString, TFertAuft*> FFAList;
    std::vector<std::unique_ptr<TFertAuft>> FOrderStore;
    std::vector<std::unique_ptr<TPlanAdditional>> FAdditionalStore;
};
