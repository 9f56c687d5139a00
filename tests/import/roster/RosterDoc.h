#pragma once
// Roster printouts for the reader tests, laid out in the converter's page units:
// header, duty table, crew table and hotels placed by the column rules of the
// airline. The same document becomes the converter's XML (texts in the order
// they were drawn, as the converter writes them) or a small PDF whose
// conversion puts every text at the same place.

#include <QByteArray>
#include <QString>
#include <vector>

namespace tarv::test {

struct RosterDuty {
    const char* date = "";
    const char* duty = "";
    const char* dep = "";
    const char* ab = "";
    const char* an = "";
    const char* arr = "";
    const char* ac = "";
    const char* hotel = "";  // hotel reference column
    const char* cio = "";    // "C/I", "C/O", "S/U", "DH/" column (not for CIB)
};

struct RosterCrew {
    const char* date = "";
    const char* duty = "";
    const char* dep = "";
    const char* ab = "";
    const char* an = "";
    const char* arr = "";
    std::vector<const char*> names;  // one line each
};

class RosterDoc {
public:
    // aCib: the CIB layout (absolute columns), else offsets from the "date" heading.
    explicit RosterDoc(bool aCib = false) : FCib(aCib) {}

    // A text at a place of the current page.
    RosterDoc& Text(int top, int left, const QString& text);
    RosterDoc& NewPage();

    // Header line (home base, airline, staff number, function), title, period.
    RosterDoc& Header(const QString& kopfzeile, const QString& titel, const QString& periode);
    // The CIB name line 33 units below the period.
    RosterDoc& CibName(const QString& text);

    // A duty table whose heading stands at (top, left); rows 12 units apart.
    RosterDoc& DutyTable(int top, int left, const std::vector<RosterDuty>& rows);
    // A crew table with its heading line; each crew takes its names lines below it.
    RosterDoc& CrewTable(int top, int left, const std::vector<RosterCrew>& crews);
    // Hotels: ID, address, phone.
    struct Hotel {
        const char* id;
        const char* adresse;
        const char* tel;
    };
    RosterDoc& Hotels(int top, int left, const std::vector<Hotel>& hotels);

    // The top after the last table written.
    int Bottom() const { return FBottom; }

    QByteArray Xml() const;
    QByteArray Pdf() const;

private:
    struct Item {
        int page;
        int top;
        int left;
        QString text;
    };
    std::vector<Item> FItems;
    int FPage = 1;
    int FBottom = 0;
    bool FCib;
};

}  // namespace tarv::test
