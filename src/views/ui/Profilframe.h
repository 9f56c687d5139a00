#pragma once
// The profile page "Profil": staff numbers, names, the dated career and the
// twelve expiry dates. Every control reads and writes its setting or
// current-profile variable directly.

#include "DateTime.h"

#include <QHash>
#include <QWidget>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TProfilframe : public QWidget {
    Q_OBJECT
public:
    explicit TProfilframe(QWidget* parent = nullptr);

    // Fills every control from the settings (each time the page is shown).
    void SetDaten();

    QLineEdit* EditPkNr = nullptr;
    QLineEdit* EditCrewPkNr = nullptr;
    QLineEdit* EditVorname = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditLICNr = nullptr;
    QComboBox* ComboFirma = nullptr;
    QComboBox* ComboHomebase = nullptr;
    QComboBox* ComboPosition = nullptr;
    QComboBox* ComboMuster = nullptr;
    QDateEdit* DateFirma = nullptr;
    QDateEdit* DatePosition = nullptr;
    QDateEdit* DateMuster = nullptr;
    QPushButton* btnFirma = nullptr;
    QPushButton* btnPosition = nullptr;
    QPushButton* btnMuster = nullptr;
    QTableWidget* KarriereGrid = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    struct TDateField {
        QLineEdit* Edit;
        TDateTime* Setting;
    };
    const std::vector<TDateField>& DateFields() const { return FDateFields; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetKarriere();
    void DateChanged(const TDateField& aField);
    // Leaving a field whose text is no date: the date it had when the user
    // entered it comes back, and the user is told.
    void DateLeft(const TDateField& aField);
    void PkNrLeft();
    void Uebernehmen(QObject* aButton);
    void LoescheKarriere();

    std::vector<TDateField> FDateFields;
    QHash<const QLineEdit*, QString> FDateCaptions;
    QHash<const QLineEdit*, TDateTime> FDateOnEntry;
    bool FFilling = false;
};
