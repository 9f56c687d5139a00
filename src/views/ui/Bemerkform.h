#pragma once
// "Bemerkung": the comment of one logbook entry with its parts in edits of
// their own (free text, delays with their descriptions, booked passengers,
// hotel, check-in, check-out). Made once and reused for every entry.

#include "ViewModelBemerkung.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TFlugbuchitem;

class TBemerkForm : public QDialog {
    Q_OBJECT
public:
    explicit TBemerkForm(QWidget* parent = nullptr);

    // Fills the dialog from the entry.
    void SetData(TFlugbuchitem* aFlug);
    // The new comment built from the dialog's contents.
    QString GetData();

    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit1 = nullptr;   // F
    QLineEdit* Edit8 = nullptr;   // C
    QLineEdit* Edit20 = nullptr;  // E
    QLineEdit* Edit9 = nullptr;   // M
    std::array<QLineEdit*, 3> DelayCodeEdits{};
    std::array<QLineEdit*, 3> DelayMinEdits{};
    std::array<QLabel*, 3> DelayLabels{};
    QLineEdit* EditHotel = nullptr;
    QLineEdit* EditCheckin = nullptr;
    QLineEdit* EditCheckOut = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TBemerkViewModel FViewModel;
};
