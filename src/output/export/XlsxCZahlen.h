#pragma once
// Workbooks are written with the C library's number format.

#include <locale.h>
#include <clocale>

// libxlsxwriter prints numbers with the C library: under a German locale they
// would get a decimal comma, which no spreadsheet reads. The writing thread
// uses the C numbers while a workbook is written.
class TCZahlen {
public:
    TCZahlen() : FC(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (FC)
            FVorher = uselocale(FC);
    }
    ~TCZahlen()
    {
        if (FC) {
            uselocale(FVorher);
            freelocale(FC);
        }
    }
    TCZahlen(const TCZahlen&) = delete;
    TCZahlen& operator=(const TCZahlen&) = delete;

private:
    locale_t FC;
    locale_t FVorher = static_cast<locale_t>(nullptr);
};
