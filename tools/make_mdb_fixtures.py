#!/usr/bin/python3
"""Writes the two small Access databases (Jet 4 .mdb) the foreign-logbook
tests read: one of the flight-book layout ("tbl_FlugBuch" with
"tbl_CrewList") and one of the LOG layout ("LOG").

No Debian tool writes Jet 4 files, so this script writes the few pages a
reader needs and nothing more: the database page (its header scrambled with
the format's fixed RC4 key, no encryption key, no password), one page of
usage maps, the table definition of MSysObjects with its catalog rows, and
per table a definition page and one data page. No indexes, no free-space
maps beyond empty ones, texts as plain UCS-2, memos inline.

Run once by hand when the fixtures change:
    /usr/bin/python3 tools/make_mdb_fixtures.py
The files go to tests/import/fixtures and are checked in; no test runs this.
Check them with mdb-tables and mdb-export (package mdbtools).
"""
import datetime
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "import", "fixtures")
PAGE = 4096

BOOL, BYTE, INT, LONG, DOUBLE, DATETIME, TEXT, OLE, MEMO = 1, 2, 3, 4, 7, 8, 10, 11, 12
FIXED_SIZE = {BOOL: 0, BYTE: 1, INT: 2, LONG: 4, DOUBLE: 8, DATETIME: 8}


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def ucs2(text):
    return text.encode("utf-16-le")


def serial(value):
    """Days since 30.12.1899, as Access stores dates and times."""
    base = datetime.datetime(1899, 12, 30)
    if isinstance(value, datetime.time):
        return (value.hour * 3600 + value.minute * 60 + value.second) / 86400.0
    if isinstance(value, datetime.date) and not isinstance(value, datetime.datetime):
        value = datetime.datetime(value.year, value.month, value.day)
    delta = value - base
    return delta.days + delta.seconds / 86400.0


class Table:
    def __init__(self, name, columns, rows, system=False):
        self.name = name
        self.columns = columns  # (name, type, size for texts)
        self.rows = rows        # dicts: column name -> value (absent: null)
        self.system = system

    def fixed(self, col):
        return col[1] in FIXED_SIZE

    def layout(self):
        """Per column: (number, fixed offset, variable number)."""
        fixed_off = 0
        var_num = 0
        out = []
        for i, col in enumerate(self.columns):
            if self.fixed(col):
                out.append((i, fixed_off, 0))
                fixed_off += FIXED_SIZE[col[1]]
            else:
                out.append((i, 0, var_num))
                var_num += 1
        return out, fixed_off, var_num

    def tdef(self, usage_ptr, free_ptr):
        layout, _, num_var = self.layout()
        n = len(self.columns)
        body = bytearray(63)
        body[0] = 0x02
        body[1] = 0x01
        struct.pack_into("<I", body, 16, len(self.rows))
        body[24] = 1
        body[40] = 0x53 if self.system else 0x4E
        struct.pack_into("<HHH", body, 41, n, num_var, n)
        struct.pack_into("<II", body, 47, 0, 0)
        struct.pack_into("<II", body, 55, usage_ptr, free_ptr)
        for (name, typ, size), (num, foff, vnum) in zip(self.columns, layout):
            entry = bytearray(25)
            entry[0] = typ
            struct.pack_into("<HHH", entry, 5, num, vnum, num)
            if typ == TEXT or typ == MEMO:
                struct.pack_into("<H", entry, 11, 0x409)
            entry[15] = (0x01 if typ in FIXED_SIZE else 0) | 0x02
            struct.pack_into("<H", entry, 21, foff)
            length = FIXED_SIZE.get(typ, 0)
            if typ == TEXT:
                length = 2 * size
            struct.pack_into("<H", entry, 23, length)
            body += entry
        for name, _, _ in self.columns:
            encoded = ucs2(name)
            body += struct.pack("<H", len(encoded)) + encoded
        body += struct.pack("<H", 0xFFFF)
        struct.pack_into("<I", body, 8, len(body) - 8)
        page = bytearray(PAGE)
        page[: len(body)] = body
        struct.pack_into("<H", page, 2, PAGE - len(body) - 8)
        return bytes(page)

    def row(self, values):
        layout, fixed_len, num_var = self.layout()
        n = len(self.columns)
        fixed = bytearray(fixed_len)
        nullmask = bytearray((n + 7) // 8)
        var_data = []
        for (name, typ, size), (num, foff, vnum) in zip(self.columns, layout):
            v = values.get(name)
            present = v is not None
            if typ == BOOL:
                present = bool(v)
            elif typ in FIXED_SIZE and present:
                if typ == BYTE:
                    fixed[foff] = v
                elif typ == INT:
                    struct.pack_into("<h", fixed, foff, v)
                elif typ == LONG:
                    struct.pack_into("<i", fixed, foff, v)
                elif typ == DOUBLE:
                    struct.pack_into("<d", fixed, foff, v)
                else:
                    struct.pack_into("<d", fixed, foff, serial(v))
            elif typ == TEXT:
                var_data.append(ucs2(v) if present else b"")
            elif typ == MEMO:
                if present:
                    text = ucs2(v)
                    var_data.append(struct.pack("<I", len(text) | 0x80000000) + bytes(8) + text)
                else:
                    var_data.append(b"")
            elif typ == OLE:
                var_data.append(b"")
            if present:
                nullmask[num // 8] |= 1 << (num % 8)
        out = bytearray(struct.pack("<H", n)) + fixed
        offsets = []
        for data in var_data:
            offsets.append(len(out))
            out += data
        eod = len(out)
        if num_var:
            # eod, then the offsets last to first, then their count
            out += struct.pack("<H", eod)
            for off in reversed(offsets):
                out += struct.pack("<H", off)
            out += struct.pack("<H", num_var)
        out += nullmask
        return bytes(out)


def data_page(owner, rows):
    page = bytearray(PAGE)
    page[0] = 0x01
    page[1] = 0x01
    struct.pack_into("<I", page, 4, owner)
    struct.pack_into("<H", page, 12, len(rows))
    end = PAGE
    for i, r in enumerate(rows):
        start = end - len(r)
        page[start:end] = r
        struct.pack_into("<H", page, 14 + 2 * i, start)
        end = start
    used = 14 + 2 * len(rows)
    assert end >= used, "rows do not fit the page"
    struct.pack_into("<H", page, 2, end - used)
    return bytes(page)


def header_page():
    page = bytearray(PAGE)
    struct.pack_into("<I", page, 0, 0x100)
    page[4:19] = b"Standard Jet DB"
    struct.pack_into("<I", page, 0x14, 1)  # Jet 4
    clear = bytearray(128)
    struct.pack_into("<H", clear, 0x3C - 0x18, 1252)  # code page
    struct.pack_into("<I", clear, 0x6E - 0x18, 0x409)  # sort order
    page[0x18:0x18 + 128] = rc4(bytes([0xC7, 0xDA, 0x39, 0x6B]), bytes(clear))
    return bytes(page)


def usage_map(page_no):
    """A map of type 0 holding one page."""
    bitmap = bytearray(64 - 5)
    return bytes([0]) + struct.pack("<I", page_no) + bytes([1]) + bytes(bitmap[1:])


def empty_map():
    return bytes([0]) + struct.pack("<I", 0) + bytes(64 - 5)


def write_db(path, tables):
    """Pages: 0 header, 1 usage maps, 2 MSysObjects definition, 3 its rows,
    then per table its definition and its data page."""
    catalog_cols = [("Id", LONG, 0), ("ParentId", LONG, 0), ("Name", TEXT, 64), ("Type", INT, 0),
                    ("Flags", LONG, 0), ("LvProp", OLE, 0)]
    pages = {0: header_page()}
    maps = [usage_map(3), empty_map()]
    entries = []
    next_page = 4
    for t in tables:
        tdef_pg, data_pg = next_page, next_page + 1
        next_page += 2
        entries.append((t, tdef_pg, data_pg, len(maps)))
        maps += [usage_map(data_pg), empty_map()]
        pages[data_pg] = data_page(tdef_pg, [t.row(r) for r in t.rows])
    catalog = Table("MSysObjects", catalog_cols,
                    [{"Id": tdef_pg, "ParentId": 0x0F000000 + 1, "Name": t.name, "Type": 1, "Flags": 0}
                     for t, tdef_pg, _, _ in entries], system=True)
    pages[1] = data_page(0, maps)
    pages[2] = catalog.tdef((1 << 8) | 0, (1 << 8) | 1)
    pages[3] = data_page(2, [catalog.row(r) for r in catalog.rows])
    for t, tdef_pg, _, m in entries:
        pages[tdef_pg] = t.tdef((1 << 8) | m, (1 << 8) | (m + 1))
    with open(path, "wb") as f:
        for i in range(next_page):
            f.write(pages[i])


def d(y, m, day):
    return datetime.date(y, m, day)


def t(h, m):
    return datetime.time(h, m)


def flugbuch():
    cols = [("FlugBuchID", LONG, 0), ("Datum", DATETIME, 0), ("FlugNr", TEXT, 7), ("Ort von", TEXT, 4),
            ("Ort bis", TEXT, 4), ("Zeit von", DATETIME, 0), ("Zeit bis", DATETIME, 0), ("Ldgs", INT, 0),
            ("Registration", TEXT, 6), ("Type", TEXT, 8), ("Fkt", TEXT, 5), ("LVO", TEXT, 1),
            ("PIC-SF", DATETIME, 0), ("Bemerkung", TEXT, 255)]
    rows = [
        {"FlugBuchID": 1, "Datum": d(2024, 3, 4), "FlugNr": "lh400", "Ort von": "FRA", "Ort bis": "JFK",
         "Zeit von": t(10, 0), "Zeit bis": t(18, 30), "Ldgs": 1, "Registration": "D-ABYA", "Type": "B748-8",
         "Fkt": "CP", "LVO": "T", "PIC-SF": t(8, 30), "Bemerkung": "Überführung"},
        {"FlugBuchID": 2, "Datum": d(2024, 3, 4), "FlugNr": "LH401", "Ort von": "JFK", "Ort bis": "FRA",
         "Zeit von": t(20, 0), "Zeit bis": t(3, 30), "Ldgs": 0, "Registration": "D-ABYA", "Type": "B748",
         "Fkt": "DH", "LVO": "n"},
        {"FlugBuchID": 3, "Datum": d(2024, 3, 6), "FlugNr": "URLAUB", "Ort von": "FRA", "Ort bis": "FRA",
         "Zeit von": t(0, 0), "Zeit bis": t(23, 59), "Fkt": "U"},
        {"FlugBuchID": 4, "Datum": d(2024, 3, 7), "FlugNr": "SIM01", "Ort von": "FRA", "Ort bis": "FRA",
         "Zeit von": t(8, 0), "Zeit bis": t(12, 0), "Type": "B748", "Fkt": "CP"},
    ]
    crew_cols = [("CrewID", LONG, 0), ("FlugBuchID", LONG, 0), ("Pk", TEXT, 8), ("Name", TEXT, 50),
                 ("Fkt", TEXT, 5)]
    crew = [
        {"CrewID": 1, "FlugBuchID": 1, "Pk": "123456", "Name": "Meier,Hans", "Fkt": "CP"},
        {"CrewID": 2, "FlugBuchID": 1, "Pk": "234567", "Name": "Kurz, Eva", "Fkt": "FO"},
        {"CrewID": 3, "FlugBuchID": 2, "Pk": "345678", "Name": "Roth,Ina", "Fkt": "PU"},
    ]
    write_db(os.path.join(OUT, "Flugbuch_neu.mdb"),
             [Table("tbl_FlugBuch", cols, rows), Table("tbl_CrewList", crew_cols, crew)])


def log():
    cols = [("DAT", DATETIME, 0), ("FLT", TEXT, 4), ("REG", TEXT, 8), ("DEP", TEXT, 4), ("ARR", TEXT, 4),
            ("ATD", DATETIME, 0), ("ATA", DATETIME, 0), ("LDG", BOOL, 0), ("TYP", TEXT, 2), ("INF", MEMO, 0)]
    rows = [
        {"DAT": d(2024, 4, 2), "FLT": "4711", "REG": "D-AIPB", "DEP": "MUC", "ARR": "FRA", "ATD": t(14, 0),
         "ATA": t(15, 5), "LDG": False, "TYP": "DH"},
        {"DAT": d(2024, 4, 2), "FLT": "0815", "REG": "D-AIPA", "DEP": "FRA", "ARR": "MUC", "ATD": t(6, 0),
         "ATA": t(7, 0), "LDG": True, "INF": "CAT II bis zum Boden"},
        {"DAT": d(2024, 4, 3), "FLT": "SIM", "DEP": "FRA", "ARR": "FRA", "ATD": t(9, 0), "ATA": t(13, 0),
         "TYP": "CS"},
        {"DAT": d(2024, 4, 5), "FLT": "", "DEP": "FRA", "ARR": "FRA", "ATD": t(0, 0), "ATA": t(23, 59),
         "TYP": "HO"},
    ]
    write_db(os.path.join(OUT, "LOG_alt.mdb"), [Table("LOG", cols, rows)])


if __name__ == "__main__":
    flugbuch()
    log()
