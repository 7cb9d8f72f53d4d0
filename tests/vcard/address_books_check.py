#!/usr/bin/env python3
"""Reads the contacts that xls2vcf writes with real address books: KDE's
contact library, GNOME's (Evolution), python3-vobject, and xls2vcf itself.

The contacts are built as the window builds them from sheet rows (the
"LastName" column fills FirstName and the "FirstName" column LastName; a
company, a title from "Category", a cell phone, a home e-mail, a home
address with street, postal code and city), from cells holding ";", ",",
backslashes, line breaks, tabs, double quotes, characters outside the Basic
Multilingual Plane and values of a few hundred characters. They are written
in vCard 2.1, 3.0 and 4.0 by `xls2vcf write` and read back by each reader.

Every field must read back as written (a line break in a one-line field
is written as a blank; an address keeps it, read back as CR LF or LF), and
the formatted name is the name's parts, each trimmed, joined by one blank,
except where KNOWN_FAULTS says a reader
departs from it: a reader's own fault, or what a reader makes of the
backslashes, ";" and "," in TEL and EMAIL, which the writer writes as they
are. Such a field must read wrong, and as the fault says where it says
what the reader gives; a known fault that no longer shows fails the check,
so that a change in a reader is noticed and the table brought up to date.
xls2vcf itself has no known faults.

Usage: address_books_check.py XLS2VCF KCONTACTS_DUMP EDS_DUMP WORKDIR
Prints what each known fault showed on and every mismatch; exits 1 on a
mismatch, 77 (skipped) when the address-book readers were not built (the
shared clients folder is not beside the checkout).
"""
import json
import os
import subprocess
import sys

import vobject

VERSIONS = {"2.1": "vv21", "3.0": "vv30", "4.0": "vv40"}
FIELDS = ["family", "given", "prefix", "fn", "org", "title", "phone", "email", "street", "city", "code"]
# Addresses carry their line breaks (escaped in 3.0 and 4.0,
# quoted-printable in 2.1); every other field is written on one line, a
# line break as a blank.
ENCODED = {"street", "city", "code"}

# Cell texts: each row of the sheet puts one of them into every column.
LONG = ("Résidence les Tilleuls; bâtiment B, escalier 3, C:\\Archives\\N° 12, "
        "chez \"Dupont\"\tporte 4 😀 ") * 5
TEXTS = {
    "plain": "",
    "semicolon": "; ",
    "semicolons": ";;; ",
    "comma": ", ",
    "backslash": "C:\\Corp\\ ",
    "backslash-N": "\\N ",
    "backslash-n": "\\n ",
    "escapes": "\\; \\, \\\\ ",
    "CR LF": "\r\n",
    "LF": "\n",
    "tab": "\t",
    "double quotes": "\"West\" ",
    "colon": ": ",
    "equals": "=3D =0A ",
    "outside BMP": "😀𝄞𠜎 ",
    "long": LONG,
    # Long, outside ASCII, with backslashes but no backslash-n: 2.1 lines
    # with soft line breaks and escapes after them.
    "long backslashes": ("Bâtiment C:\\Dossiers\\Clé 12; " * 5),
}
TEXT_NAMES = list(TEXTS)


def sheet_row(text):
    """The cells of one sheet row, by column header."""
    return {
        "FirstName": f"Smith {text}Jones",
        "LastName": f"Ann {text}Marie",
        "Name Prefix": f"Dr {text}Prof",
        "Company": f"Acme {text}Co",
        "Category": f"Chief {text}Cook",
        "Cell Phone": f"+33 6 12 {text}34",
        "Email": f"ann.{text}lee@example.org",
        "Address": f"12 Main St {text}Apt 4",
        "City": f"Paris {text}Cedex",
        "Zip Code": f"75001 {text}BP 2",
    }


def window_contact(row, version):
    """The contact the window's export makes of a row."""
    return {
        "vCardVersion": VERSIONS[version],
        "Updated": "2024-05-06T07:08:09",
        "FirstName": row["LastName"],
        "LastName": row["FirstName"],
        "NamePrefix": row["Name Prefix"],
        "Company": row["Company"],
        "JobTitle": row["Category"],
        "PhoneNumbers": [{"PhoneNumber": row["Cell Phone"], "PhoneType": ["ptCell"]}],
        "Emails": [{"EmailAddress": row["Email"], "EmailType": "ftHome"}],
        "Addresses": [{"Street": row["Address"], "PostCode": row["Zip Code"], "City": row["City"],
                       "AddressType": "ftHome"}],
    }


def one_line(text):
    return text.replace("\r\n", " ").replace("\r", " ").replace("\n", " ")


def lf_breaks(text):
    """A value that keeps its line breaks reads back with each one as LF."""
    return text.replace("\r\n", "\n").replace("\r", "\n")


BLANKS = "".join(chr(c) for c in range(33))


def formatted_name(contact):
    """Prefix, given, middle and family name and suffix, each trimmed,
    empty ones left out, joined by one blank."""
    parts = [contact.get(k, "").strip(BLANKS)
             for k in ("NamePrefix", "FirstName", "MiddleName", "LastName", "NameSuffix")]
    return " ".join(p for p in parts if p)


def expected_fields(contact):
    """What every reader should give: the values as written."""
    fields = {
        "family": contact["LastName"],
        "given": contact["FirstName"],
        "prefix": contact["NamePrefix"],
        "fn": formatted_name(contact),
        "org": contact["Company"],
        "title": contact["JobTitle"],
        "phone": contact["PhoneNumbers"][0]["PhoneNumber"],
        "email": contact["Emails"][0]["EmailAddress"],
        "street": contact["Addresses"][0]["Street"],
        "city": contact["Addresses"][0]["City"],
        "code": contact["Addresses"][0]["PostCode"],
    }
    return {k: lf_breaks(v) if k in ENCODED else one_line(v) for k, v in fields.items()}


# ---- the readers: each gives, per contact, a dict of FIELDS ----

def only(values, what):
    """The one item of a list the writer wrote one of."""
    if len(values) != 1:
        return f"<{len(values)} {what}>"
    return values[0]


def read_ours(xls2vcf, path):
    out = subprocess.run([xls2vcf, "read", path], check=True, capture_output=True).stdout
    result = []
    for c in json.loads(out)["vContacts"]:
        adr = only(c["Addresses"], "addresses")
        adr = adr if isinstance(adr, dict) else {"Street": adr, "City": adr, "PostCode": adr}
        result.append({
            "family": c["LastName"], "given": c["FirstName"], "prefix": c["NamePrefix"],
            "fn": c["FullName"],
            "org": c["Company"], "title": c["JobTitle"],
            "phone": only([p["PhoneNumber"] for p in c["PhoneNumbers"]], "phones"),
            "email": only([e["EmailAddress"] for e in c["Emails"]], "e-mails"),
            "street": adr["Street"], "city": adr["City"], "code": adr["PostCode"],
        })
    return result


def read_dump(program, path):
    out = subprocess.run([program, path], check=True, capture_output=True).stdout
    result = []
    for line in out.decode("utf-8").splitlines():
        c = json.loads(line)
        adr = only(c["addresses"], "addresses")
        adr = adr if isinstance(adr, dict) else {"street": adr, "city": adr, "code": adr}
        result.append({
            "family": c["family"], "given": c["given"], "prefix": c["prefix"], "fn": c["fn"],
            "org": c["org"],
            "title": c["title"], "phone": only(c["phones"], "phones"),
            "email": only(c["emails"], "e-mails"),
            "street": adr["street"], "city": adr["city"], "code": adr["code"],
        })
    return result


def vobject_text(value):
    """A component that vobject split into a list shows as the list."""
    if isinstance(value, list):
        return value[0] if len(value) == 1 else repr(value)
    return value


def read_vobject(path):
    with open(path, encoding="utf-8", newline="") as f:
        # allowQP: 2.1 quoted-printable values go on after a soft line break.
        cards = list(vobject.readComponents(f.read(), allowQP=True))
    result = []
    for card in cards:
        adr = only(card.contents.get("adr", []), "addresses")
        fields = {"street": adr, "city": adr, "code": adr}
        if not isinstance(adr, str):
            fields = {k: vobject_text(getattr(adr.value, a))
                      for k, a in (("street", "street"), ("city", "city"), ("code", "code"))}
        org = card.contents.get("org")
        fields.update({
            "family": vobject_text(card.n.value.family),
            "given": vobject_text(card.n.value.given),
            "prefix": vobject_text(card.n.value.prefix),
            "fn": card.fn.value,
            "org": vobject_text(org[0].value) if org else "",
            "title": card.title.value if "title" in card.contents else "",
            "phone": only([t.value for t in card.contents.get("tel", [])], "phones"),
            "email": only([e.value for e in card.contents.get("email", [])], "e-mails"),
        })
        result.append(fields)
    return result


# ---- what each reader is known to get wrong ----

ALL_FIELDS = set(FIELDS)
NAMES = {"family", "given", "prefix"}
TEXT_FIELDS = {"fn", "title"}
ADDRESS = {"street", "city", "code"}
RAW_FIELDS = {"phone", "email"}  # written as they are, in every version
ALL_VERSIONS = set(VERSIONS)


def escape_sequence(value, letters):
    """True when the value holds a backslash followed by one of `letters`."""
    return any(value[i] == "\\" and value[i + 1] in letters for i in range(len(value) - 1))


ESCAPE = "\uE000"  # stands for a backslash the writer adds to escape a character


def escaped(text, specials):
    return "".join(ESCAPE + ch if ch in specials else ch for ch in text)


def lines_21(contact):
    """The 2.1 lines the writer makes of a window contact that carry the
    checked fields, as (property name, parameters, [(field, escaped text)]),
    separators having no field."""
    adr = contact["Addresses"][0]

    def kept(text):
        return lf_breaks(text).replace("\n", "\r\n")
    return [
        ("N", "", [("family", escaped(one_line(contact["LastName"]), "\\;")), (None, ";"),
                   ("given", escaped(one_line(contact["FirstName"]), "\\;")), (None, ";;"),
                   ("prefix", escaped(one_line(contact["NamePrefix"]), "\\;")), (None, ";")]),
        ("FN", "", [("fn", escaped(one_line(formatted_name(contact)), ","))]),
        ("ORG", "", [("org", escaped(one_line(contact["Company"]), "\\;,"))]),
        ("TITLE", "", [("title", escaped(one_line(contact["JobTitle"]), ","))]),
        ("ADR", ";HOME", [(None, ";;"), ("street", escaped(kept(adr["Street"]), "\\;")), (None, ";"),
                          ("city", escaped(kept(adr["City"]), "\\;")), (None, ";;"),
                          ("code", escaped(kept(adr["PostCode"]), "\\;")), (None, ";")]),
    ]


def quoted_printable_21(prefix, chars):
    """The writer's quoted-printable of a 2.1 value: `chars` are (field,
    character), ESCAPE for an escaping backslash; the result is a list of
    (field, token, escaping), a token being a character as it is, "=XX",
    or "=\\r\\n" for a soft line break (field None). A character that would take a line past 75 characters goes on the
    next line; the character before a soft break is encoded, or carried to
    the next line when there is no room or it is (or follows) a
    backslash; ";" stays as it is."""
    out = []
    state = {"column": prefix, "start": 0}

    def append(field, data, edge, escape=False):
        def literal(b):
            if b in (9, 32):
                return not edge and state["column"] != 0
            return 33 <= b <= 126 and b != 61

        def width():
            return sum(1 if literal(b) else 3 for b in data)
        if state["column"] + width() > 75:
            soft_break()
        n = width()
        out.extend((field, chr(b) if literal(b) else f"={b:02X}", escape) for b in data)
        state["column"] += n

    def soft_break():
        carried = []
        while len(out) > state["start"]:
            field, token, escape = out[-1]
            if len(token) == 3 or token == ";":
                break
            before = out[-2][1] if len(out) - 2 >= state["start"] else None
            if token != "\\" and before != "\\" and state["column"] + 2 <= 75:
                out[-1] = (field, f"={ord(token):02X}", escape)
                state["column"] += 2
                break
            if len(carried) == 8:
                break
            carried.append(out.pop())
            state["column"] -= 1
        out.append((None, "=\r\n", False))
        state["column"], state["start"] = 0, len(out)
        while carried:
            field, token, escape = carried.pop()
            append(field, token.encode("ascii"), False, escape)

    for i, (field, ch) in enumerate(chars):
        data = b"\\" if ch == ESCAPE else ch.encode("utf-8")
        append(field, data, i == 0 or i == len(chars) - 1, ch == ESCAPE)
    return out


def escapes_after_soft_break_21(contact):
    """The fields of which a backslash escape is written after the first
    soft line break of its 2.1 line."""
    fields = set()
    for name, params, parts in lines_21(contact):
        chars = [(field, ch) for field, text in parts for ch in text]
        value = "".join(ch for _, ch in chars).replace(ESCAPE, "\\")
        if value.isascii() and "\r" not in value and "\n" not in value:
            continue  # written as it is
        prefix = len(name + ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE" + params + ":")
        broken = False
        for field, token, escape in quoted_printable_21(prefix, chars):
            broken = broken or token == "=\r\n"
            if broken and escape:
                fields.add(field)
    return fields


class Fault:
    """What a reader is known to do to some values: the reader, the versions
    and fields where it shows, the values it shows on (`shows(case)`), and,
    when it is the only fault of a field, what the reader gives instead
    (`gives(value)`) or a test of what it gives (`matches(got, value)`)."""

    def __init__(self, reader, versions, fields, shows, what, gives=None, matches=None):
        self.reader, self.versions, self.fields, self.shows = reader, versions, fields, shows
        self.what, self.gives, self.matches = what, gives, matches

    def applies(self, case):
        return (case.reader == self.reader and case.version in self.versions
                and case.field in self.fields and self.shows(case))

    def explains(self, got, value):
        if self.gives:
            return got == self.gives(value)
        if self.matches:
            return self.matches(got, value)
        return True


KNOWN_FAULTS = [
    # KDE's KContacts
    Fault("KDE", ALL_VERSIONS, ALL_FIELDS,
          lambda c: escape_sequence(c.value, "nN")
          and not (c.version == "2.1" and c.field in RAW_FIELDS and not c.value.isascii()),
          "a backslash followed by N or n reads as a line break, even where the backslash is "
          "escaped (\\\\N); in a phone number the line break is then dropped (not in a 2.1 TEL or "
          "EMAIL written quoted-printable)"),
    Fault("KDE", {"3.0"}, TEXT_FIELDS, lambda c: ";" in c.value,
          "keeps the backslash of an escaped ';' (\\;) in a 3.0 FN or TITLE",
          gives=lambda v: v.replace(";", "\\;")),
    Fault("KDE", {"2.1"}, TEXT_FIELDS, lambda c: "\\\\" in c.value,
          "reads 2.1 FN and TITLE with 3.0 escapes: two backslashes read as one"),
    Fault("KDE", {"2.1"}, ALL_FIELDS - RAW_FIELDS,
          lambda c: c.field in escapes_after_soft_break_21(c.written),
          "unescapes nothing after a quoted-printable soft line break of a 2.1 line: an escaped "
          "backslash (\\\\) or comma (\\,) there keeps its backslash"),
    Fault("KDE", ALL_VERSIONS, {"phone"}, lambda c: c.value != " ".join(c.value.split()),
          "simplifies the white space of a phone number (tabs, runs of blanks)",
          gives=lambda v: " ".join(v.split())),
    Fault("KDE", ALL_VERSIONS, RAW_FIELDS, lambda c: "\\\\" in c.value or "\\," in c.value,
          "unescapes \\\\ and \\, in TEL and EMAIL, which the writer writes as they are "
          "(it keeps \\;)"),
    # GNOME's Evolution Data Server
    Fault("Evolution", {"2.1"}, TEXT_FIELDS, lambda c: ";" in c.value,
          "reads a 2.1 FN or TITLE as a list separated by ';': keeps the first, trimmed",
          gives=lambda v: v[:v.index(";")].strip()),
    Fault("Evolution", {"2.1"}, TEXT_FIELDS | RAW_FIELDS, lambda c: escape_sequence(c.value, "nN\\;"),
          "reads 2.1 FN, TITLE, TEL and EMAIL with 3.0 escapes (\\n, \\N, \\\\, \\;)"),
    Fault("Evolution", {"4.0"}, TEXT_FIELDS, lambda c: ";" in c.value,
          "cuts a 4.0 FN or TITLE at its first ';', trimmed (RFC 6350 leaves ';' in text "
          "unescaped)",
          gives=lambda v: v[:v.index(";")].strip()),
    Fault("Evolution", ALL_VERSIONS, RAW_FIELDS, lambda c: ";" in c.value,
          "cuts a TEL or EMAIL, which the writer writes as it is, at its first ';'",
          gives=lambda v: v[:v.index(";")]),
    Fault("Evolution", {"3.0", "4.0"}, RAW_FIELDS, lambda c: escape_sequence(c.value, "nN\\;,"),
          "unescapes TEL and EMAIL, which the writer writes as they are"),
    # python3-vobject
    Fault("vobject", {"2.1"}, NAMES | ADDRESS, lambda c: "," in c.value,
          "splits 2.1 N and ADR components at ',' as 3.0 lists (2.1 has no lists there)"),
    Fault("vobject", {"2.1"}, TEXT_FIELDS, lambda c: escape_sequence(c.value, "nN\\;"),
          "reads 2.1 FN and TITLE with 3.0 escapes (\\n, \\N, \\\\, \\;)"),
    Fault("vobject", ALL_VERSIONS, RAW_FIELDS,
          lambda c: "," in c.value or escape_sequence(c.value, "nN\\;,"),
          "reads TEL and EMAIL, which the writer writes as they are, as 3.0 text: unescapes "
          "them and keeps what comes before the first ','"),
]


class Case:
    """One field of one contact as one reader read it."""

    def __init__(self, reader, version, field, contact, written):
        self.reader, self.version, self.field = reader, version, field
        self.contact, self.value = contact, contact[field]
        self.written = written  # the contact as given to the writer


def check(version, reader, contacts, written, expected, report):
    if len(contacts) != len(expected):
        report.mismatch(f"{reader} {version}: {len(contacts)} contacts read, {len(expected)} written")
    for index, (got, want) in enumerate(zip(contacts, expected)):
        # A line break is one, whether it reads back as CR LF or LF.
        got = {k: lf_breaks(v) if k in ENCODED and isinstance(v, str) else v for k, v in got.items()}
        for field in FIELDS:
            report.checked += 1
            case = Case(reader, version, field, want, written[index])
            where = f"{reader} {version} {TEXT_NAMES[index]!r} {field}"
            faults = [f for f in KNOWN_FAULTS if f.applies(case)]
            if not faults:
                if got[field] != want[field]:
                    report.mismatch(f"{where}: got {got[field]!r}, want {want[field]!r}")
            elif got[field] == want[field]:
                report.mismatch(f"{where}: reads right; known fault gone? "
                                + "; ".join(f.what for f in faults))
            elif len(faults) == 1 and not faults[0].explains(got[field], want[field]):
                report.mismatch(f"{where}: got {got[field]!r}, want {want[field]!r}, and the known "
                                f"fault ({faults[0].what}) gives something else")
            else:
                report.expected(f"{where}: got {got[field]!r}, want {want[field]!r}", faults)


class Report:
    def __init__(self):
        self.checked = 0
        self.mismatches, self.expected_failures = [], []
        self.seen = {}  # fault -> the readers' versions, fields and texts it showed on

    def mismatch(self, text):
        self.mismatches.append(text)

    def expected(self, text, faults):
        self.expected_failures.append(text)
        for f in faults:
            self.seen.setdefault(f, set()).add(text.split(":")[0])


def main():
    xls2vcf, kcontacts_dump, eds_dump, workdir = sys.argv[1:5]
    for program in (kcontacts_dump, eds_dump):
        if not os.path.exists(program):
            print(f"{program} was not built: the address-book readers are missing, skipped")
            sys.exit(77)
    os.makedirs(workdir, exist_ok=True)
    report = Report()
    for version in VERSIONS:
        contacts = [window_contact(sheet_row(TEXTS[name]), version) for name in TEXT_NAMES]
        source = os.path.join(workdir, f"contacts-{version}.json")
        card = os.path.join(workdir, f"contacts-{version}.vcf")
        with open(source, "w", encoding="utf-8") as f:
            json.dump({"vContacts": contacts}, f, ensure_ascii=False, indent=1)
        subprocess.run([xls2vcf, "write", source, "-o", card], check=True)
        expected = [expected_fields(c) for c in contacts]
        for reader, read in (("xls2vcf", lambda p: read_ours(xls2vcf, p)),
                             ("KDE", lambda p: read_dump(kcontacts_dump, p)),
                             ("Evolution", lambda p: read_dump(eds_dump, p)),
                             ("vobject", read_vobject)):
            check(version, reader, read(card), contacts, expected, report)
    for fault in KNOWN_FAULTS:
        where = sorted(report.seen.get(fault, []))
        print(f"known fault of {fault.reader}: {fault.what}: {len(where)} fields")
        for text in where:
            print("   ", text)
    for text in report.mismatches:
        print("MISMATCH:", text)
    print(f"{report.checked} fields checked: {len(report.mismatches)} mismatches, "
          f"{len(report.expected_failures)} known reader faults")
    sys.exit(1 if report.mismatches else 0)


if __name__ == "__main__":
    main()
