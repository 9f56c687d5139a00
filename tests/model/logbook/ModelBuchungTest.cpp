/*
 * Tests the seat-booking record TBuchung, its per-class counters, and the helpers that keep tagged
 * parts (delay, booking, check-in/out, crew link, hotel) in a remark string next to free text. The
 * booking cases feed raw strings in several notations through SetRawData and compare the booked
 * and total count of each of the four classes. Each case then parses RawData again to show the
 * normalised form is stable. The remark tests join parts with Sep, then read, replace and remove
 * single parts while checking that the free text and the order of the parts stay intact.
 */
#include "CommonSettings.h"
#include "ModelBuchung.h"

#include <gtest/gtest.h>

namespace {

// Closes each remark part and also splits the entries inside the delay part, as the expected
// strings below show.
const QString Sep = QString(QChar(6));

// Booked and total counts for the F, C, E and M classes in that order; the b fields are booked and
// the t fields are totals, so a whole booking compares in one check.
struct Seats {
    int fb, ft, cb, ct, eb, et, mb, mt;
};

// Reads fb/ft from FirstClass, cb/ct from ComfortClass, eb/et from PrimEcoClass and mb/mt from
// EcoClass.
Seats Of(const TBuchung& b)
{
    return {b.FirstClass()->Booked(),  b.FirstClass()->Total(),    b.ComfortClass()->Booked(),
            b.ComfortClass()->Total(), b.PrimEcoClass()->Booked(), b.PrimEcoClass()->Total(),
            b.EcoClass()->Booked(),    b.EcoClass()->Total()};
}

// Compares field by field because Seats has no built-in comparison; a failure shows only the
// SCOPED_TRACE input, not the counts.
bool operator==(const Seats& a, const Seats& b)
{
    return a.fb == b.fb && a.ft == b.ft && a.cb == b.cb && a.ct == b.ct && a.eb == b.eb && a.et == b.et &&
           a.mb == b.mb && a.mt == b.mt;
}

}  // namespace

TEST(Buchung, ReadsBothForms)
{
    struct Case {
        const char* raw;
        Seats seats;
    };
    // Covers the tagged form "Neu" plus letter/booked/total closed by "//", in any class order,
    // and the untagged slash forms. For example, "12/100FR38" gives C 12 of 12 and M 100 booked
    // plus 38 free, so 138 total. Three numbers fill F, C and M; a fourth puts 7 into E. A lone
    // number is M, and a count given only as booked has a total equal to booked.
    const Case cases[] = {
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"NeuF/0/0//C/12/30//E/0/0//M/100/150//", {0, 0, 12, 30, 0, 0, 100, 150}},
        {"NeuM/100/150//F/2/8//", {2, 8, 0, 0, 0, 0, 100, 150}},
        {"NeuC/x/30//X/5/5//", {0, 0, 0, 30, 0, 0, 0, 0}},  // no number counts 0, unknown letters are ignored
        {"12/100FR38", {0, 0, 12, 12, 0, 0, 100, 138}},
        {"2/12/100", {2, 2, 12, 12, 0, 0, 100, 100}},
        {"2/12/7/100", {2, 2, 12, 12, 7, 7, 100, 100}},
        {"100", {0, 0, 0, 0, 0, 0, 100, 100}},
        {"100FR5/", {0, 0, 0, 0, 0, 0, 100, 105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        TBuchung b;
        b.SetRawData(QString::fromLatin1(c.raw));
        EXPECT_TRUE(Of(b) == c.seats);
        // The normalised form reads back to the same seats.
        TBuchung again;
        again.SetRawData(b.RawData());
        EXPECT_TRUE(Of(again) == c.seats);
        // Writing a booking that was read back yields the same text, so repeated saves never
        // change the stored string.
        EXPECT_EQ(b.RawData(), again.RawData());
    }
    TBuchung empty;
    // A default booking still writes all four classes with zeros, in the same F, C, E, M layout
    // the cases normalise to.
    EXPECT_EQ(QStringLiteral("NeuF/0/0//C/0/0//E/0/0//M/0/0//"), empty.RawData());
}

TEST(Buchung, ClassesFormatAndAssign)
{
    TBuchungClass c;
    c.SetBooked(12);  // a class given only as booked is full
    EXPECT_EQ(12, c.Total());
    EXPECT_EQ(0, c.Frei());
    // With 12 booked, three free seats raise the total to 15.
    c.SetFrei(3);
    EXPECT_EQ(15, c.Total());
    c.SetBooked(20);  // a set total stays
    EXPECT_EQ(15, c.Total());
    // ToRaw writes booked before total, even when booked exceeds the total.
    EXPECT_EQ(QStringLiteral("20/15//"), c.ToRaw());

    TBuchung b;
    b.SetRawData(QStringLiteral("NeuF/2/2//C/12/12//E/0/0//M/100/166//"));
    // The free count adds up over the classes: M has 166 minus 100, so 66, and the other classes
    // are full.
    EXPECT_EQ(66, b.Frei());
    // Format lists only classes with booked seats, so E is left out, and it ends with the summed
    // free count.
    EXPECT_EQ(QStringLiteral("F(2)C(12)M(100)Frei(66)"), b.Format());

    TBuchung copy;
    copy.SetRawData(QStringLiteral("NeuE/5/9//"));
    // Assign replaces the whole booking, so no count from the earlier E entry survives.
    copy.Assign(&b);
    EXPECT_EQ(b.RawData(), copy.RawData());
    copy.clear();
    // After clear, Format gives an empty string rather than a text of zero classes.
    EXPECT_EQ(QString(), copy.Format());
}

TEST(Bemerkung, PartsAreReadAndReplacedWithoutTouchingTheFreeText)
{
    EXPECT_EQ(QString(), GetBemerkungPart(QString(), TagDelay));
    EXPECT_EQ(QString(), OnlyBemerkung(QString()));

    QString b = SetBemerkungPart(QString(), TagCheckIn, QStringLiteral("07:15"));
    EXPECT_EQ(QStringLiteral("CheckIn(07:15)"), b);
    // Round brackets in the hotel name become square ones, so the only ")" inside the part is its
    // own closing bracket.
    b = SetBemerkungHotel(QString(), QStringLiteral("Hilton (Airport)"));
    EXPECT_EQ(QStringLiteral("Hotel(Hilton [Airport])"), b);

    const QString full = QStringLiteral("Delay(93/12") + Sep + QStringLiteral("81/5)") + Sep +
                         QStringLiteral("BS(NeuM/1/2//)") + Sep + QStringLiteral("Crewlink(/crew/4711)") + Sep +
                         QStringLiteral("Gate B20");
    // The delay value keeps its inner separator; the part runs up to its own closing bracket.
    EXPECT_EQ(QStringLiteral("93/12") + Sep + QStringLiteral("81/5"), GetBemerkungPart(full, TagDelay));
    EXPECT_EQ(QStringLiteral("/crew/4711"), GetBemerkungPart(full, TagCrewlink));
    EXPECT_EQ(QStringLiteral("Gate B20"), OnlyBemerkung(full));

    // Removing the delay leaves the rest.
    const QString noDelay = SetBemerkungPart(full, TagDelay, QString());
    EXPECT_EQ(QString(), GetBemerkungPart(noDelay, TagDelay));
    EXPECT_EQ(QStringLiteral("NeuM/1/2//"), GetBemerkungPart(noDelay, TagBuchung));
    EXPECT_EQ(QStringLiteral("Gate B20"), OnlyBemerkung(noDelay));

    // A new free text keeps every part, in the fixed order, each closed by the separator.
    const QString rebuilt =
        SetOnlyBemerkung(SetBemerkungPart(full, TagCheckOut, QStringLiteral("18:00")), QStringLiteral("neu"));
    // CheckOut is placed between BS and Crewlink, not appended, which shows the fixed order Delay,
    // BS, CheckOut, Crewlink.
    EXPECT_EQ(QStringLiteral("Delay(93/12") + Sep + QStringLiteral("81/5)") + Sep + QStringLiteral("BS(NeuM/1/2//)") +
                  Sep + QStringLiteral("CheckOut(18:00)") + Sep + QStringLiteral("Crewlink(/crew/4711)") + Sep +
                  QStringLiteral("neu"),
              rebuilt);
    EXPECT_EQ(QStringLiteral("neu"), OnlyBemerkung(rebuilt));

    // A free text holding "BS(" is taken for a booking part when none precedes it.
    EXPECT_EQ(QStringLiteral("12"), GetBemerkungPart(QStringLiteral("siehe BS(12) oben"), TagBuchung));
}

TEST(Bemerkung, HotelDelayAndBookingTexts)
{
    const QString hotel =
        SetBemerkungHotel(QString(), QStringLiteral("Hilton") + TelKennung + QStringLiteral("123 Fax 456 E-Mail x@y"));
    // BemerkungHotel turns TelKennung and the Fax and E-Mail keywords into HTML line breaks for
    // display.
    EXPECT_EQ(QStringLiteral("Hilton<br>Tel.123 <br>Fax 456 <br>E-Mail x@y"), BemerkungHotel(hotel));

    TBuchung b;
    // The shorthand is parsed into b, and its normalised raw form is stored as the BS part ahead
    // of the free text.
    const QString withBooking = SetBemerkungBuchung(QStringLiteral("frei"), QStringLiteral("12/100FR38"), &b);
    EXPECT_EQ(QStringLiteral("BS(NeuF/0/0//C/12/12//E/0/0//M/100/138//)frei"), withBooking);
    TBuchung read;
    read.SetRawData(GetBemerkungPart(withBooking, TagBuchung));
    EXPECT_EQ(b.RawData(), read.RawData());

    const QString delay = QStringLiteral("93/12") + Sep + QStringLiteral("99/7") + Sep + QStringLiteral("81/5");
    // The lookup fills text for a code and returns whether a table answered. An empty text from a
    // table that answered (code 99) drops that entry. Returning false keeps every entry with its
    // bare code.
    const TDelayTextLookup db = [](const QString& code, QString& text) {
        text = code == QLatin1String("93")   ? QStringLiteral("Aircraft rotation")
               : code == QLatin1String("81") ? QStringLiteral("ATFM")
                                             : QString();
        return true;
    };
    EXPECT_EQ(QStringLiteral("12 min. Aircraft rotation\n5 min. ATFM"), FormatDelay(delay, db));
    const TDelayTextLookup noDb = [](const QString&, QString&) { return false; };
    EXPECT_EQ(QStringLiteral("12 min. 93\n7 min. 99\n5 min. 81"), FormatDelay(delay, noDb));
    EXPECT_EQ(QString(), FormatDelay(QString(), noDb));
}

TEST(Bemerkung, TextFromOlderFiles)
{
    // One sample is valid UTF-8; the other holds single-byte codes that are not valid UTF-8. Both
    // must come back as the expected text.
    EXPECT_EQ(QStringLiteral("Grüße"), BemerkungFromBytes(QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                                     "e")));
    EXPECT_EQ(QStringLiteral("Grüße €"), BemerkungFromBytes(QByteArray("Gr\xfc\xdf"
                                                                       "e \x80")));
}
