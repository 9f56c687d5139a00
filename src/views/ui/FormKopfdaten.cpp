/*
 * A fixed-size dialog asks for the airline, staff number and name that head a new logbook. The
 * combo box is filled from the airline table only up to its first unnamed entry, so that an item
 * index is also a table index. ShowValues and Values translate between an airline code and that
 * index. done sends every way out through CheckInput. EditStammdaten keeps a single dialog, built
 * on its first call with that call's airline list, and copies the values in and out around a modal
 * run.
 */
#include "FormKopfdaten.h"

#include "Seams.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

void ShowMessage(const QString& msg, const QString& caption)
{
    // Every message of the input check goes through the program's user dialogs, with the
    // information icon.
    tarv::UserDialogs().Inform(msg, caption, tarv::DialogIcon::Information);
}

// Places the label at (x, y) and sizes it to its text; the parent owns it.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Made without a parent on the first EditStammdaten call and kept for all later calls.
TFormKopfdaten* gFormKopfdaten = nullptr;

// The online function of the first (LH) and the third (LCAG) airline needs the staff number.
bool PkNrNoetig(int firma)
{
    // Compares the combo index, not the airline code, which holds only while item index and table
    // index agree.
    return firma == 0 || firma == 2;
}

}  // namespace

TFormKopfdaten::TFormKopfdaten(const QList<TFirmaEintrag>& firmen, QWidget* parent) : QDialog(parent), FFirmen(firmen)
{
    setWindowTitle(QStringLiteral("Stammdaten"));
    // Every control is placed by absolute geometry in this 358 by 315 area; no layout manages
    // them.
    setFixedSize(358, 315);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* header = new QWidget(this);
    header->setGeometry(0, 0, 358, 65);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, Qt::white);
    header->setPalette(pal);
    auto* title = new QLabel(QStringLiteral("Geben Sie bitte Ihre Daten ein...."), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->move(40, 26);
    title->adjustSize();

    FCockpit = new QRadioButton(QStringLiteral("Cockpit"), this);
    FCockpit->move(112, 88);
    FCockpit->setChecked(true);
    FKabine = new QRadioButton(QStringLiteral("Kabine"), this);
    FKabine->move(192, 88);

    MakeLabel(this, QStringLiteral("Firma"), 40, 127);
    FComboFirma = new QComboBox(this);
    FComboFirma->setGeometry(112, 124, 193, 21);
    FComboFirma->setPlaceholderText(QStringLiteral("Firma"));

    MakeLabel(this, QStringLiteral("PkNr"), 40, 155);
    FPkNrEdit = new QLineEdit(this);
    FPkNrEdit->setGeometry(112, 152, 121, 21);

    MakeLabel(this, QStringLiteral("Vorname"), 40, 182);
    FVornameEdit = new QLineEdit(this);
    FVornameEdit->setGeometry(112, 179, 193, 21);
    FVornameEdit->setPlaceholderText(QStringLiteral("Vorname"));

    MakeLabel(this, QStringLiteral("Name"), 40, 209);
    FNachnameEdit = new QLineEdit(this);
    FNachnameEdit->setGeometry(112, 206, 193, 21);
    FNachnameEdit->setPlaceholderText(QStringLiteral("Nachname"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(40, 256, 89, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setGeometry(216, 256, 89, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
    // Connected after FormCreate has filled the combo, so the hint is set once by hand for the
    // starting selection.
    connect(FComboFirma, &QComboBox::currentIndexChanged, this, &TFormKopfdaten::UpdatePkNrHint);
    UpdatePkNrHint();
}

void TFormKopfdaten::UpdatePkNrHint()
{
    // The hint says what the check will demand for the airline chosen.
    FPkNrEdit->setPlaceholderText(PkNrNoetig(FComboFirma->currentIndex()) ? QStringLiteral("PKNr")
                                                                          : QStringLiteral("PKNr oder leer"));
}

void TFormKopfdaten::FormCreate()
{
    // The item index is the table index: entries without a name would shift it, so
    // the table is taken up to its first unnamed entry.
    FComboFirma->clear();
    // Example: a table of {LH, "", X} gives one item, because the unnamed second entry ends the
    // loop.
    for (const auto& f : FFirmen) {
        if (f.Name.isEmpty())
            break;
        FComboFirma->addItem(f.Name);
    }
}

void TFormKopfdaten::ShowValues(const TKopfdaten& values)
{
    // Bounded by both the table and the combo. If no code matches, the selection left from an
    // earlier showing of the reused dialog stays.
    for (int i = 0; i < FFirmen.size() && i < FComboFirma->count(); ++i) {
        if (FFirmen[i].Code == values.Firma) {
            FComboFirma->setCurrentIndex(i);
            break;
        }
    }
    FPkNrEdit->setText(values.PKNr);
    FVornameEdit->setText(values.Vorname);
    FNachnameEdit->setText(values.Name);
}

TKopfdaten TFormKopfdaten::Values() const
{
    TKopfdaten v;
    const int i = FComboFirma->currentIndex();
    // With no airline selected (index -1), Firma stays an empty string.
    if (i >= 0 && i < FFirmen.size())
        v.Firma = FFirmen[i].Code;
    v.PKNr = FPkNrEdit->text();
    v.Vorname = FVornameEdit->text();
    v.Name = FNachnameEdit->text();
    return v;
}

bool TFormKopfdaten::CheckInput()
{
    const int i = FComboFirma->currentIndex();
    if (i < 0) {
        ShowMessage(QStringLiteral("Geben Sie bitte eine Firma an."), QStringLiteral("Firma"));
        return false;
    }
    // One of the two names is enough to pass.
    if (FVornameEdit->text().isEmpty() && FNachnameEdit->text().isEmpty()) {
        ShowMessage(QStringLiteral("Geben Sie bitte Ihren Namen an."), QStringLiteral("Name"));
        return false;
    }
    // Example: index 1 lets the staff number stay empty; index 0 or 2 demands one.
    if (PkNrNoetig(i) && FPkNrEdit->text().isEmpty()) {
        ShowMessage(QStringLiteral("Damit Sie die Onlinefunktion zum CRA zu nutzen können,\n"
                                   "müssen Sie Ihre PkNr eintragen"),
                    QStringLiteral("PkNr"));
        return false;
    }
    return true;
}

void TFormKopfdaten::done(int result)
{
    // Every way out is checked, "Abbrechen", Esc and the close box too: a new
    // logbook is not left without its head. Cancelled, the settings stay as they were.
    if (!CheckInput())
        return;
    // Reached only after the check passes; the result is handed on unchanged.
    QDialog::done(result);
}

bool EditStammdaten(TKopfdaten& values, const QList<TFirmaEintrag>& firmen)
{
    // Later calls' airline lists are not taken, because the table was fixed when the dialog was
    // built.
    if (!gFormKopfdaten)
        gFormKopfdaten = new TFormKopfdaten(firmen);
    gFormKopfdaten->ShowValues(values);
    // A rejected dialog leaves the caller's values as they were.
    if (gFormKopfdaten->exec() != QDialog::Accepted)
        return false;
    values = gFormKopfdaten->Values();
    return true;
}
