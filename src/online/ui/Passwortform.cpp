/*
 * Asks for the password in a modal dialog. Whether the entry is hidden is read from the setting
 * each time the dialog shows and written back when it hides, so the choice carries over to the
 * next question.
 */
#include "Passwortform.h"

#include "CommonSettingsFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

TPasswortform::TPasswortform(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Passwortform"));
    setWindowTitle(QStringLiteral("Passwort"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("CRA-Passwort (fester+variabler Teil) eingeben"), this));
    FPasswortEdit = new QLineEdit(this);
    FPasswortEdit->setObjectName(QStringLiteral("PasswortEdit"));
    main->addWidget(FPasswortEdit);
    FCheckBox1 = new QCheckBox(QStringLiteral("verdeckte Eingabe"), this);
    FCheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(FCheckBox1, &QCheckBox::toggled, this, [this] { ApplyVerdeckt(); });
    main->addWidget(FCheckBox1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(buttons);
}

void TPasswortform::ApplyVerdeckt()
{
    FPasswortEdit->setEchoMode(FCheckBox1->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void TPasswortform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // setChecked emits toggled only when the state changes, so ApplyVerdeckt is also called
    // directly to set the echo mode when the box already had the saved state.
    FCheckBox1->setChecked(Settings::Passwort::verdeckt);
    ApplyVerdeckt();
    // Centred on the primary screen, not on a parent, since Abfragen makes the form without one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FPasswortEdit->setFocus();
}

void TPasswortform::hideEvent(QHideEvent* event)
{
    Settings::Passwort::verdeckt = FCheckBox1->isChecked();
    QDialog::hideEvent(event);
}

QString TPasswortformAbfrage::Abfragen()
{
    TPasswortform form;
    // Cancel or closing the window gives an empty string.
    if (form.exec() != QDialog::Accepted)
        return QString();
    return form.PasswortEdit()->text();
}
