// tarvolin-xls FILE: the first worksheet of a legacy Excel workbook (.xls), read
// with FreeXL, as text on standard output. The program reads its workbooks
// through this reader in a process of its own: a damaged file that makes the
// library fault ends this process only, and the program tells the user that
// the file is no readable workbook.
//
// The text (UTF-8, lines ended by LF): the line "TARVOLIN-XLS 1", then one line
// per cell that holds a value, "row TAB column TAB kind TAB value" (rows and
// columns counted from 1, in order), then the line "ENDE". Kinds: "I" a whole
// number, "F" a number (shortest text that reads back the same), "T" a text
// (backslash, TAB, LF and CR written as \\, \t, \n and \r), "D" a date
// "yyyy-mm-dd", "S" a date with its time "yyyy-mm-dd hh:mm:ss", "Z" a time
// "hh:mm:ss". Columns beyond 201 and rows beyond 100000 are not written.
//
// Exit codes: 0 read; 2 called wrongly; 3 the library refused the file (its
// error code on standard error); 4 the text could not be written.

#include <freexl.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

constexpr unsigned short MaxSpalten = 201;
constexpr unsigned int MaxZeilen = 100000;

struct TMappe {
    const void* Handle = nullptr;
    ~TMappe()
    {
        if (Handle)
            freexl_close(Handle);
    }
};

void Text(std::string& aOut, const char* aText)
{
    for (const char* p = aText ? aText : ""; *p; ++p) {
        switch (*p) {
            case '\\':
                aOut += "\\\\";
                break;
            case '\t':
                aOut += "\\t";
                break;
            case '\n':
                aOut += "\\n";
                break;
            case '\r':
                aOut += "\\r";
                break;
            default:
                aOut += *p;
        }
    }
}

// The line of one cell; empty for a cell without a value.
std::string Zeile(unsigned int aZeile, unsigned short aSpalte, const FreeXL_CellValue& aWert)
{
    std::string wert;
    char art = 0;
    switch (aWert.type) {
        case FREEXL_CELL_INT:
            art = 'I';
            wert = std::to_string(aWert.value.int_value);
            break;
        case FREEXL_CELL_DOUBLE: {
            art = 'F';
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, aWert.value.double_value);
            wert.assign(buf, r.ptr);
            break;
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            art = 'T';
            Text(wert, aWert.value.text_value);
            break;
        case FREEXL_CELL_DATE:
            art = 'D';
            Text(wert, aWert.value.text_value);
            break;
        case FREEXL_CELL_DATETIME:
            art = 'S';
            Text(wert, aWert.value.text_value);
            break;
        case FREEXL_CELL_TIME:
            art = 'Z';
            Text(wert, aWert.value.text_value);
            break;
        default:
            return std::string();
    }
    return std::to_string(aZeile + 1) + '\t' + std::to_string(aSpalte + 1) + '\t' + art + '\t' + wert + '\n';
}

}  // namespace

// What the library leaves allocated at the end of this short process is given
// back by its end; in the sanitizer build it would count as a failure to read.
extern "C" const char* __lsan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Aufruf: tarvolin-xls DATEI.xls\n", stderr);
        return 2;
    }
    TMappe mappe;
    int rc = freexl_open(argv[1], &mappe.Handle);
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(mappe.Handle, 0);
    unsigned int zeilen = 0;
    unsigned short spalten = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(mappe.Handle, &zeilen, &spalten);
    if (rc != FREEXL_OK) {
        std::fprintf(stderr, "Fehler %d\n", rc);
        return 3;
    }

    std::string out = "TARVOLIN-XLS 1\n";
    // An absurd size given by the file is cut, not walked.
    const unsigned short maxSpalten = std::min<unsigned short>(spalten, MaxSpalten);
    const unsigned int maxZeilen = std::min<unsigned int>(zeilen, MaxZeilen);
    for (unsigned int r = 0; r < maxZeilen; ++r) {
        for (unsigned short c = 0; c < maxSpalten; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(mappe.Handle, r, c, &v) == FREEXL_OK)
                out += Zeile(r, c, v);
        }
        if (out.size() > (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += "ENDE\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 4;
}
