#pragma once
// "Outlook - Kalender": the calendars of a service as a tree to choose from.
// Lines without TAB are stores (top nodes); a line with TAB gives its second
// field as a calendar below the latest store. The choice is the store's name, a
// TAB and the calendar's name, or a top node's name alone.

#include <QDialog>

class QTreeWidget;

class TSelectCalendarForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectCalendarForm(QWidget* parent = nullptr);

    void SetKalender(const QStringList& aListe);
    void SetSelected(const QString& aWahl);
    QString GetSelected() const;
    QTreeWidget* Baum() const { return FBaum; }

private:
    QTreeWidget* FBaum;
};
