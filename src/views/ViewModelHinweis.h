#pragma once
// The view model of the notices page: the six panels (birthdays, landings,
// messages, due dates, duties, request deadlines), each with its HTML text,
// height, visibility and hint. It listens for TCheckMessage and runs the
// requested check, so the notices are rebuilt wherever the message comes from.

#include "ViewModelBase.h"

#include <QString>

class THinweis;
class THinweisListe;

class THinweisPanel {
public:
    QString Text;  // HTML of the notice panels
    int Height = 0;
    bool Visible = false;
    QString Hint;
};

class THinweisViewModel : public TViewModelBase {
    Q_OBJECT
public:
    // aS18: 18 pixels scaled to the screen, the height of one panel line.
    explicit THinweisViewModel(int aS18 = 18, QObject* parent = nullptr);
    ~THinweisViewModel() override;

    const THinweisPanel& GebPanel() const { return FGeb; }
    const THinweisPanel& LDGPanel() const { return FLDG; }
    const THinweisPanel& TerminePanel() const { return FTermine; }
    const THinweisPanel& EinsatzPanel() const { return FEinsatz; }
    const THinweisPanel& MeldungPanel() const { return FMeldung; }
    const THinweisPanel& RequestPanel() const { return FRequest; }
    int HtmlFontSize() const { return 10; }
    int TitleFontSize() const { return 12; }

    // Runs the check the message asks for.
    void OnCheckMessage(int aTyp);

    // Empties and hides the six panels.
    void Clear();
    void AddGeburtstag(const THinweis& aHinweis);
    void AddLandung(const THinweis& aHinweis);
    void AddMeldung(const THinweis& aHinweis);
    void AddTermine(const THinweis& aHinweis);
    void AddRequest(const THinweis& aHinweis);
    void AddEinsatz(const THinweis& aHinweis);
    // Clear, then every notice of the list, first to last, into its panel;
    // tail-sign notices and empty entries are skipped.
    void SetHinweise(const THinweisListe& aListe);

private:
    int FS18;
    int FSubID = 0;
    THinweisPanel FGeb, FLDG, FTermine, FEinsatz, FMeldung, FRequest;
};
