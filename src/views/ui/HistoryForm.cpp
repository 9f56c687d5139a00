/*
 * One info dialog shows a text file from the program's directory, as HTML or as plain text.
 * SetFilename loads the file, and SetTitle sets the bold heading above it. ShowInfoFile reuses a
 * single instance created on first use: it loads the file, sets the title, and runs the dialog
 * modally.
 */
#include "HistoryForm.h"

#include "CommonIniFile.h"
#include "TipsAndInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Created without a parent by the first ShowInfoFile call and kept.
THistoryForm* HistoryForm = nullptr;

THistoryForm::THistoryForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Info"));
    FLabelTitle = new QLabel;
    QFont f = FLabelTitle->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    FLabelTitle->setFont(f);
    FViewer = new QTextBrowser;
    // Links open in the system browser instead of inside the viewer.
    FViewer->setOpenExternalLinks(true);
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FLabelTitle);
    layout->addWidget(FViewer, 1);
    layout->addLayout(buttons);
    resize(640, 520);
    // Centred on the primary screen's free area; left in place when there is no screen.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    SetFilename(QStringLiteral("history.html"));
    SetTitle(QStringLiteral("Aktuelle Veränderungen dieser Version"));
}

void THistoryForm::SetFilename(const QString& value)
{
    // An empty name falls back to history.html.
    FFilename = value.isEmpty() ? QStringLiteral("history.html") : value;
    const QString path = ProgramFile(InfoFileName(FFilename));
    // Cleared first, so a failed read never leaves the previous file's text showing.
    FViewer->clear();
    QString text;
    // A missing file and a failed read both show the same message.
    if (!QFileInfo(path).isFile() || !ReadTextFileUtf8Or1252(path, text)) {
        FViewer->setPlainText(QStringLiteral("Konnte die Datei ") + FFilename + QStringLiteral(" nicht finden"));
        return;
    }
    // Relative links and pictures of a text are found beside it.
    FViewer->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
    // IsHtmlInfoFile decides by the path whether the text is rendered or shown as it is.
    if (IsHtmlInfoFile(path))
        FViewer->setHtml(text);
    else
        FViewer->setPlainText(text);
}

void THistoryForm::SetTitle(const QString& value)
{
    FTitle = value;
    FLabelTitle->setText(value);
}

void ShowInfoFile(const QString& filename, const QString& title)
{
    if (!HistoryForm)
        HistoryForm = new THistoryForm;
    HistoryForm->SetFilename(filename);
    HistoryForm->SetTitle(title);
    // Blocks until the dialog closes; the next call loads the file anew.
    HistoryForm->exec();
}
