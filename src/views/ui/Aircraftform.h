#pragma once
// "Aircraft": the registered aircraft of table aircraft, filtered by the first
// letter of the type, with the registrations still without type in the list
// "nicht zugeordnet". Closing (and every other deactivation) tells the start-page
// notices to check the registrations without type again.
//
// The main window creates it once and shows it modally (ShowAircraftform).

#include <QDialog>
#include <QSqlDatabase>

class QListWidget;
class QPushButton;
class QSqlTableModel;
class QTabBar;
class QTableView;

class TAircraftform : public QDialog {
    Q_OBJECT
public:
    enum class TState { Browse, Edit, Insert };

    explicit TAircraftform(const QSqlDatabase& db, QWidget* parent = nullptr);

    // Rebuilds the letter tabs, opens the grid and fills "nicht zugeordnet".
    void FormActivate();

    // The buttons.
    void Neu();
    void Bearbeiten();
    bool Loeschen();
    void Abbruch();
    // Saves the pending edits; a refused save is reported and the edits stay.
    bool Speichern();
    // Picks the type of the current aircraft in the types window.
    void Suchen();
    // A click on a registration of "nicht zugeordnet".
    void GotoTail(const QString& tailsign);

    void SelectTab(const QString& tab);
    void SortBy(const QString& column);

    TState State() const { return FState; }
    // Sets a column of the current row (as an edit in the grid would).
    void SetCurrentValue(const QString& column, const QVariant& value);
    QVariant CurrentValue(const QString& column) const;
    int CurrentRow() const;

    QSqlTableModel* Model() const { return FModel; }
    QTableView* Grid() const { return FGrid; }
    QTabBar* Tabs() const { return FTabs; }
    QListWidget* NichtZugeordnet() const { return FOhneMuster; }
    QPushButton* NeuButton() const { return FNeu; }
    QPushButton* BearbeitenButton() const { return FBearbeiten; }
    QPushButton* LoeschenButton() const { return FLoeschen; }
    QPushButton* AbbruchButton() const { return FAbbruch; }
    QPushButton* SpeichernButton() const { return FSpeichern; }
    QPushButton* SuchenButton() const { return FSuchen; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Reopen();
    void SetState(TState state);
    void SetCurrentRow(int row);
    void FormDeactivate();

    QSqlDatabase FDb;
    QSqlTableModel* FModel;
    QTableView* FGrid;
    QTabBar* FTabs;
    QListWidget* FOhneMuster;
    QPushButton* FNeu;
    QPushButton* FBearbeiten;
    QPushButton* FLoeschen;
    QPushButton* FAbbruch;
    QPushButton* FSpeichern;
    QPushButton* FSuchen;
    TState FState = TState::Browse;
    bool FOpened = false;
    bool FChanging = false;
};

// The one aircraft window, created on first use and kept; null before.
extern TAircraftform* Aircraftform;
TAircraftform* PrepareAircraftform(QWidget* parent);
// Shows it modally (menu item "Aircraft").
int ShowAircraftform(QWidget* parent);
