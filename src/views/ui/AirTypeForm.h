#pragma once
// "Aircraft Types": the aircraft types of table aircrafttypes, filtered by the
// first letter of the type code and sorted by a clicked column; edited through a
// navigator and the field editors below the grid.
//
// The main window creates it once (ShowAirTypeForm), for the menu item
// "Aircraft-Types" and to create a type missing from the table (NeuMuster before
// showing); the aircraft window opens it to pick a type.

#include "AircraftData.h"

#include <QDialog>
#include <QGroupBox>
#include <QSqlDatabase>

class QButtonGroup;
class QDataWidgetMapper;
class QLineEdit;
class QPushButton;
class QSqlTableModel;
class QTabBar;
class QTableView;

// A radio group bound to a coded column: its value is the stored code.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    TRadioGroup(const QString& caption, const QList<TCodeChoice>& choices, QWidget* parent = nullptr);
    QString value() const;
    void setValue(const QString& value);
signals:
    void valueChanged(const QString& value);

private:
    QList<TCodeChoice> FChoices;
    QButtonGroup* FButtons;
};

// Shared by the aircraft-type and the aircraft window:
// Fills Tabs with the letter tabs, keeping the chosen letter while it is still
// offered (otherwise the first tab), without signalling the change.
void ShowLetterTabs(QTabBar* Tabs, const QStringList& Letters);
// The first row of Model whose Column holds Value; -1 when none does.
int FindModelRow(const QSqlTableModel* Model, const QString& Column, const QString& Value);

class TAirTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit TAirTypeForm(const QSqlDatabase& db, QWidget* parent = nullptr);

    // Inserts and saves the type aMuster (upper-cased) and makes it the current
    // row; an empty text does nothing. False (after a message) when it cannot be saved.
    bool NeuMuster(const QString& aMuster);
    // Rebuilds the letter tabs; opens the grid on first use.
    void FormActivate();

    // Navigator: saves or discards the pending edits of the grid.
    bool Post();
    void Cancel();
    bool DeleteCurrent();
    void Insert();

    // The type code of the current row (empty when none).
    QString CurrentType() const;
    bool Editing() const;

    void SelectTab(const QString& tab);
    void SortBy(const QString& column);

    QSqlTableModel* Model() const { return FModel; }
    QTableView* Grid() const { return FGrid; }
    QTabBar* Tabs() const { return FTabs; }
    QString Filter() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Reopen();
    void SetCurrentRow(int row);
    int FindRow(const QString& column, const QString& value) const;

    QSqlDatabase FDb;
    QSqlTableModel* FModel;
    QDataWidgetMapper* FMapper;
    QTableView* FGrid;
    QTabBar* FTabs;
    bool FOpened = false;
};

// The one types window, created on first use and kept; null before.
extern TAirTypeForm* AirTypeForm;
// Creates it on first use on the common database (owner: parent).
TAirTypeForm* PrepareAirTypeForm(QWidget* parent);
// Shows it modally after NeuMuster(muster); returns the dialog result.
int ShowAirTypeForm(QWidget* parent, const QString& muster = QString());
