#pragma once
// "Senioritätsliste": the crew members of table crew that carry a seniority
// rank, cockpit (Tag 0, positive ranks) or cabin (Tag 1, negative ranks),
// filtered by airline, fleet and function, sorted four ways and searched by
// name or staff number. Read only.

#include "DataCrew.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TSenListeForm : public QDialog {
    Q_OBJECT
public:
    explicit TSenListeForm(QWidget* parent = nullptr);

    // 0 cockpit, 1 cabin; the list is built anew for it.
    void SetTag(int aTag);
    int Tag() const { return FTag; }
    // Fills the filter boxes and builds the list in rank order (FormActivate).
    void Activate();
    // The list for the filters and the sort order at hand.
    void BuildList();
    // "Suchen": the next row below the current one whose name, first name or
    // staff number holds the text; from the top when there is none below.
    void SuchButtonClick();
    // The row the search lands on: -1 stands for the rows before the first.
    static int Suche(const QList<TDataCrew::TSenRow>& aRows, int aCurrent, const QString& aText, bool aAmAnfang);

    QComboBox* FirmaCombo = nullptr;
    QComboBox* FlotteCombo = nullptr;
    QComboBox* FktCombo = nullptr;
    QLabel* FirmaLabel = nullptr;
    QLabel* FlotteLabel = nullptr;
    QButtonGroup* SortRadio = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* SuchButton = nullptr;
    QTableView* DBGrid1 = nullptr;

private:
    void FillCombo(QComboBox* c, const QString& aColumn);
    void FilterChanged();
    QString Filter(QComboBox* c) const;

    int FTag = 0;
    int FktStatus = 0, FlotteStatus = 0, FirmaStatus = 0, SortStatus = 0;
    bool FAmAnfang = true;
    bool FQuiet = false;
    QList<TDataCrew::TSenRow> FRows;
    QStandardItemModel* FModel = nullptr;
};
