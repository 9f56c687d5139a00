#pragma once
// Hotels named by an imported roster, looked up by the reference its duties carry.

#include <QString>
#include <memory>
#include <vector>

class TImpHotel {
public:
    QString ID;
    QString Adresse;
    QString Tel;
};

// The hotels of one import in source order; the list owns them.
class TImpHotelList {
public:
    void Add(std::unique_ptr<TImpHotel> aHotel) { FItems.push_back(std::move(aHotel)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TImpHotel* At(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    // Address and phone ("Adresse Tel") of the first hotel with that ID; empty
    // when the ID is not in the list.
    QString Findhotel(const QString& aID) const;

private:
    std::vector<std::unique_ptr<TImpHotel>> FItems;
};
