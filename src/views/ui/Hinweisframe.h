#pragma once
// The notices page "Hinweis": six rounded panels (birthdays, landings,
// messages, due dates, request deadlines, duties) showing the notices of
// HinweisListe through the notices view model.

#include <QFrame>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;
class THinweisListe;
class THinweisPanel;
class THinweisViewModel;

// One panel: a caption line over the HTML text.
class THinweisPanelControl : public QFrame {
    Q_OBJECT
public:
    THinweisPanelControl(const QString& aCaption, QWidget* parent);
    void Show(const THinweisPanel& aPanel, bool aSetHeight, int aTitleSize, int aHtmlSize);
    QLabel* Caption() const { return FCaption; }
    QTextEdit* Html() const { return FHtml; }
    QString HtmlText() const { return FText; }

private:
    QLabel* FCaption;
    QTextEdit* FHtml;
    QString FText;
};

class THinweisframe : public QWidget {
    Q_OBJECT
public:
    explicit THinweisframe(QWidget* parent = nullptr);
    ~THinweisframe() override;

    // Created with the frame (its listener runs the checks from the start).
    THinweisViewModel* viewmodel() const { return FViewModel; }
    // Shows the notices of the list.
    void SetHinweise(const THinweisListe& aListe);

    THinweisPanelControl* GeburtstagPanel = nullptr;
    THinweisPanelControl* LandungPanel = nullptr;
    THinweisPanelControl* MeldungPanel = nullptr;
    THinweisPanelControl* TerminPanel = nullptr;
    THinweisPanelControl* Requestpanel = nullptr;
    THinweisPanelControl* EinsatzPanel = nullptr;
    QPushButton* BtnGoTermine = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdatePanels();
    void PlaceBottomPanels();

    THinweisViewModel* FViewModel = nullptr;
};
