#pragma once
// What the two transfer windows share: they work while they are the
// program's active window. Activating one starts its work, another window of
// the program becoming active (or closing it) ends it; another program's
// window does not count.

#include <QDialog>
#include <QStringList>

class QListWidget;

class TTransferDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    virtual void FormActivate() = 0;
    virtual void FormDeactivate() = 0;

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    // False while the window must stay open.
    virtual bool KannSchliessen() const { return true; }
    // The texts of a list's lines, top to bottom.
    static QStringList Zeilen(const QListWidget* aListe);

private:
    // Closing: reopening the databases and reloading may activate the window
    // once more before it is hidden, which must not start its work again.
    bool FSchliesst = false;
};
