#pragma once
// The logic of the BLZ68 window: the BLZ68 block time and the pay value derived
// from it for a route, in summer and in winter, there and back. It fills a
// scratch logbook entry and asks its getters, which look the route up in the
// BLZ68 table.

#include "ViewModelBase.h"

#include <QString>
#include <memory>

class TFlugbuchitem;

class TBLZ68ViewModel : public TViewModelBase {
    Q_OBJECT
public:
    explicit TBLZ68ViewModel(QObject* parent = nullptr);
    ~TBLZ68ViewModel() override;

    // Fleet choice: 0 A320, 1 B737, 2 A300, 3 Embraer.
    int FZTyp = 0;
    // The aircraft type written into the scratch entry for a fleet choice.
    static QString MusterOf(int aFZTyp);

    // Every opening: A320 and no results.
    void Clear();
    // "Suchen": false (with a message) when the route is incomplete.
    bool Suchen(const QString& aVon, const QString& aNach);

    // Results: row 0 the route, row 1 the way back.
    QString RowVon[2], RowNach[2];
    QString Sommer[2], Winter[2];

private:
    QString Wert() const;
    std::unique_ptr<TFlugbuchitem> FFlug;
};
