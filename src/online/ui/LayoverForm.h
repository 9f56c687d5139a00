#pragma once
// The window "Layover-Info": on the left the destinations whose layover
// document is in the Layover folder (sortable by code, airport name or city),
// on the right the chosen destination's document. The main window creates it
// once and shows it for a destination code.

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QStandardItemModel;
class QTableView;
class TFrameJSONLayover;
class TLayoverViewModel;

namespace tarv::db {
class TQuery;
}

class TLayoverForm : public QDialog {
    Q_OBJECT
public:
    // Asks for the layover scan (once per run) and opens the list on the query.
    TLayoverForm(QWidget* parent, std::unique_ptr<tarv::db::TQuery> aLayQry);
    ~TLayoverForm() override;

    // Makes the destination of the code current (the first one when the list
    // does not have it).
    void SetLayover(const QString& aIATA);
    // Shows the current destination's document; the information box when the
    // folder holds none.
    void LayDBGridDblClick();
    void SortRadioClick(int aIndex);

    TLayoverViewModel* ViewModel() const { return FViewModel; }
    TFrameJSONLayover* Document() const { return FJSONLayover; }
    QTableView* LayDBGrid() const { return FGrid; }
    const QString& LastLayover() const { return lastlayover; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FillGrid();
    void ShowLabels();
    // Runs the work and shows its error in a box.
    void Guarded(const std::function<void()>& aWork);

    QString lastlayover;
    TLayoverViewModel* FViewModel;
    TFrameJSONLayover* FJSONLayover;
    QTableView* FGrid;
    QStandardItemModel* FGridModel;
    QButtonGroup* FSort;
    QLabel *LabelIATA, *LabelWechsel, *LabelInEuro;
    bool FFilling = false;
};

// The one window of the running program: created on first use with the main
// window as owner and a new query on the common database, positioned on the
// code and shown modally.
void ShowLayoverForm(QWidget* aOwner, const QString& aIATA);
void FreeLayoverForm();
