#pragma once
// Date and time fields that take a value typed whole. Digits and separators
// are collected as typed ("06.11.2026", "6.11.26", "6.11.", "06112026";
// "01:00", "1:00", "0100") wherever the cursor stood and whatever was
// selected, and the value is taken once it is complete, or with Return, Tab, a
// click on the field's button or leaving the field. Digits alone ("07", "2027")
// set the section the typing began in. A value that is no day or time of day
// (31.11.2026, 25:00) is refused with a German message; the field keeps its
// previous value. Everything else (arrows, the calendar, date(), setDate(),
// dateChanged) stays as the platform's fields have it.

#include <QDateEdit>
#include <QKeyEvent>
#include <QString>
#include <QTimeEdit>
#include <utility>

class QLineEdit;

// What both fields share: the typed text and how it becomes a value.
class TGanzEingabe {
public:
    // Takes the text typed so far; false (message shown, previous value kept)
    // when it is no value. True when nothing is waiting.
    bool Uebernehmen();
    // The text typed and not yet taken.
    const QString& Getippt() const { return FText; }

protected:
    enum class TArt { Datum, Zeit };
    TGanzEingabe(QDateTimeEdit* aEdit, QLineEdit* aZeile, TArt aArt);
    ~TGanzEingabe() = default;
    TGanzEingabe(const TGanzEingabe&) = delete;
    TGanzEingabe& operator=(const TGanzEingabe&) = delete;

    // True when the key was used up here; otherwise the field handles it (after
    // whatever was typed was taken).
    bool Taste(QKeyEvent* aEvent);

private:
    bool Passt(const QString& aText) const;
    bool Vollstaendig(const QString& aText) const;
    bool LiesDatum(const QString& aText, QDate& aDate) const;
    bool LiesZeit(const QString& aText, QTime& aTime) const;
    void Zeigen();
    // The field shows its value again.
    void Wiederherstellen();
    void Ablehnen(const QString& aGrund);

    QDateTimeEdit* FEdit;
    QLineEdit* FZeile;
    TArt FArt;
    QString FText;
    // The section the cursor was in when the typing began.
    QDateTimeEdit::Section FAbschnitt = QDateTimeEdit::NoSection;
};

// The field itself (QDateEdit, QTimeEdit) with the typing: whatever was typed is
// taken before the field leaves, is clicked or scrolled.
template <class Basis>
class TGanzFeld : public Basis, public TGanzEingabe {
protected:
    template <class... TArgs>
    explicit TGanzFeld(TArt aArt, TArgs&&... aArgs)
        : Basis(std::forward<TArgs>(aArgs)...), TGanzEingabe(this, this->lineEdit(), aArt)
    {
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (Taste(event))
            event->accept();
        else
            Basis::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Uebernehmen();
        Basis::focusOutEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        Uebernehmen();
        Basis::mousePressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        Uebernehmen();
        Basis::wheelEvent(event);
    }
};

class TDatumEdit : public TGanzFeld<QDateEdit> {
    Q_OBJECT
public:
    explicit TDatumEdit(QWidget* parent = nullptr);
    TDatumEdit(const QDate& aDate, QWidget* parent = nullptr);
};

class TZeitEdit : public TGanzFeld<QTimeEdit> {
    Q_OBJECT
public:
    explicit TZeitEdit(QWidget* parent = nullptr);
};
