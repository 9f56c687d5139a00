#pragma once
// "Listen": reference lists of the common database; the one page "Delaycodes"
// shows the delay codes grouped by category. Read only.
//
// The main window creates it once and shows it modally (ShowListForm, menu item
// "Delaycodes").

#include <QDialog>
#include <QSqlDatabase>

class QTabWidget;
class TDelayframe;

class TListForm : public QDialog {
    Q_OBJECT
public:
    // Builds the page "Delaycodes" and reads the codes once.
    explicit TListForm(const QSqlDatabase& db, QWidget* parent = nullptr);

    TDelayframe* Delayframe() const { return FDelayframe; }
    QTabWidget* Pages() const { return FPages; }

private:
    QTabWidget* FPages;
    TDelayframe* FDelayframe;
};

// The one list window, created on first use and kept; null before.
extern TListForm* ListForm;
int ShowListForm(QWidget* parent);
