#include "Mainform.h"

#include <QLabel>

TMainform::TMainform(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Mainform"));
    setWindowTitle(QStringLiteral("Tarvolin"));
    resize(1200, 800);
}
