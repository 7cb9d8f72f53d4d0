#!/usr/bin/env python3
"""Converts the Google and the Outlook export of
tests/fixtures/contact-lists with `xls2vcf convert --auto` and reads every
file written back with the address books people use: xls2vcf itself,
KDE's contact library, GNOME's (Evolution), python3-vobject and khard
(3.0, 4.0).

Nothing is paired by hand: what --auto pairs from the headers must give
each contact's names, company, phones with their kinds (Google's per-row
"Phone 1 - Type", Outlook's "Business Phone", "Home Phone", "Business
Fax"...), e-mails with their kinds (two in one Google cell give two),
addresses with every part and their kind, birthday and note, as the
sheet has them. What each contact must read back as is worked out here
from the rows make-contact-lists wrote, the type words of the sheet read
as the table below says (a plain reading, not the converter's own code).

The readers and the faults they are known for come from
real_readers_check.py (its readers, and FieldFault); AUTO_FAULTS lists
those that show on these lists. A known fault that no longer shows fails
the check, so that the table follows the readers.

Each list is converted for every address-book target too (--target
carddav, icloud, google, basic), and the same readers read what that
target keeps back: google's phones without VOICE (its importer files a
line by its place), basic's names and phones alone. --target outlook
writes Outlook's CSV import file: python's csv module reads it, its
headers are Outlook's, and each field is in the column Outlook reads it
from.

Usage: auto_pairs_readers_check.py XLS2VCF KCONTACTS_DUMP EDS_DUMP FIXTURES WORKDIR
                                   KCONTACTS_FIELDS EDS_FIELDS
Prints each reader's results per version and every mismatch; exits 1 on
a mismatch.
"""
import csv
import importlib.machinery
import importlib.util
import json
import os
import shutil
import sys

import vobject

import real_readers_check as rr

# How --auto reads each list: Outlook writes its dates month first.
LISTS = {"google-contacts": [], "outlook-contacts": ["--date-order", "MDY"]}

# What a type word of the sheet says a phone is (kinds as the readers'
# type words: home, work, voice, fax, cell, pager), and an e-mail or an
# address ("" is one of no kind).
PHONE_WORDS = {"Mobile": ["cell"], "Work": ["voice", "work"], "Home": ["home", "voice"],
               "Main": ["voice"], "Work Fax": ["fax", "work"], "": ["voice"]}
PLACE_WORDS = {"Work": "work", "Home": "home", "Other": "", "": ""}

COMPARED = ["given", "family", "org", "birthday", "note", "phone_kinds", "email_kinds",
            "address_parts"]


def load_lists(fixtures):
    """The rows make-contact-lists writes: its GOOGLE and OUTLOOK."""
    path = os.path.join(fixtures, "make-contact-lists")
    loader = importlib.machinery.SourceFileLoader("make_contact_lists", path)
    description = importlib.util.spec_from_loader("make_contact_lists", loader)
    module = importlib.util.module_from_spec(description)
    loader.exec_module(module)
    return {"google-contacts": module.GOOGLE, "outlook-contacts": module.OUTLOOK}


def values(cell):
    """The values of a cell, Google's " ::: " apart, each trimmed."""
    return [v.strip() for v in cell.split(":::") if v.strip()]


def label(cell):
    """A type cell without Google's "* " (the preferred one)."""
    return cell.strip().lstrip("*").strip()


def address(parts, kind):
    """A reader's address parts, or None when every part is empty."""
    street, city, region, code, country = (p.replace("\r\n", "\n").strip() for p in parts)
    if not any((street, city, region, code, country)):
        return None
    return ["", street, city, region, code, country, kind]


def mdy(text):
    """Outlook's month/day/year, "0/0/00" being none."""
    month, day, year = text.split("/")
    return f"{int(year):04}-{int(month):02}-{int(day):02}" if len(year) == 4 else ""


def google_contact(cell):
    phones = [[rr.international(n), PHONE_WORDS[label(cell(f"Phone {i} - Type"))]]
              for i in (1, 2) for n in values(cell(f"Phone {i} - Value"))]
    emails = [[e, PLACE_WORDS[label(cell(f"E-mail {i} - Type"))]]
              for i in (1, 2) for e in values(cell(f"E-mail {i} - Value"))]
    home = address([cell("Address 1 - Street"), cell("Address 1 - City"), "",
                    cell("Address 1 - Postal Code"), cell("Address 1 - Country")],
                   PLACE_WORDS[label(cell("Address 1 - Type"))])
    return {"given": cell("Given Name").strip(), "family": cell("Family Name").strip(),
            "org": cell("Organization 1 - Name").strip(), "birthday": cell("Birthday").strip(),
            "note": cell("Notes").strip(), "phone_kinds": phones, "email_kinds": emails,
            "address_parts": [a for a in [home] if a]}


def outlook_contact(cell):
    phone_columns = [("Business Phone", ["voice", "work"]), ("Mobile Phone", ["cell"]),
                     ("Home Phone", ["home", "voice"]), ("Business Fax", ["fax", "work"])]
    phones = [[rr.international(n), kinds] for column, kinds in phone_columns for n in values(cell(column))]
    emails = [[e, ""] for column in ("E-mail Address", "E-mail 2 Address")
              for e in values(cell(column))]
    home = address([cell("Home Street"), cell("Home City"), "", cell("Home Postal Code"),
                    cell("Home Country/Region")], "home")
    work = address([cell("Business Street"), cell("Business City"), "",
                    cell("Business Postal Code"), cell("Business Country/Region")], "work")
    return {"given": cell("First Name").strip(), "family": cell("Last Name").strip(),
            "org": cell("Company").strip(), "birthday": mdy(cell("Birthday").strip() or "0/0/00"),
            "note": cell("Notes").strip(), "phone_kinds": phones, "email_kinds": emails,
            "address_parts": [a for a in [home, work] if a]}


def expected_contacts(name, contact_list):
    """The contacts of the list's rows that hold anything --auto pairs."""
    header = contact_list["header"]
    make = google_contact if name == "google-contacts" else outlook_contact
    contacts = []
    for row in contact_list["rows"]:
        def cell(title, row=row):
            index = header.index(title)
            return row[index] if index < len(row) else ""
        contact = make(cell)
        if any(contact.values()):
            contacts.append(contact)
    return contacts


# ---- what each reader gives of the compared fields ----

def ours(xls2vcf, card):
    return [dict(rr.fields_of_ours(c), given=c["FirstName"], family=c["LastName"],
                 org=c["Company"])
            for c in json.loads(rr.run([xls2vcf, "read", card]))["vContacts"]]


def library(dump, fields, card):
    names = rr.read_dump(dump, card)
    found = [rr.fields_of_library(json.loads(line))
             for line in rr.run([fields, card]).decode("utf-8").splitlines()]
    return [dict(f, given=n["given"], family=n["family"], org=n["org"])
            for n, f in zip(names, found)]


def by_vobject(card):
    with open(card, encoding="utf-8", newline="") as f:
        text = f.read()
    return [dict(rr.fields_of_vobject(c), **{k: v for k, v in rr.vobject_contact(c).items()
                                             if k in ("given", "family", "org")})
            for c in vobject.readComponents(text, allowQP=True)]


def by_khard(khard, workdir, name, version, card, report):
    """khard's names (its list of the eleven) and new fields, by card."""
    cards = rr.split_cards(card)
    uids = [rr.bare_uid(rr.card_uid(c)) for c in cards]
    names = rr.read_khard(khard, os.path.join(workdir, "names"), {name: (cards, uids)}, report,
                          version)[name]
    fields, stderr = rr.read_khard_fields(khard, os.path.join(workdir, f"khard-{name}-{version}"),
                                          cards)
    out = []
    for uid, named in zip(uids, names):
        got = fields.get(uid)
        if got is None or named is None:
            report.mismatch(f"khard {version} {name}: contact {uid} not listed: {stderr}")
            out.append(None)
            continue
        out.append(dict(got, given=named["given"], family=named["family"], org=named["org"]))
    return out


# khard groups phones, e-mails and addresses by kind: compared in its order.
def for_khard(want):
    return dict(rr.sorted_for_khard(dict(want, urls=[])), urls=[])


AUTO_FAULTS = [
    rr.FieldFault("vobject", {"2.1"}, "address_parts",
                  lambda parts: any("," in p[1] for p in parts),
                  "splits a 2.1 ADR street at ',' as 3.0 lists (2.1 has no lists there)"),
]


def same_breaks(value):
    """A line break read back as CR LF (2.1's quoted-printable =0D=0A, as
    written) counts as the LF of the cell."""
    if isinstance(value, str):
        return value.replace("\r\n", "\n")
    if isinstance(value, list):
        return [same_breaks(v) for v in value]
    return value


def compare(readers, wants, version, label, expected, seen, report):
    """Each reader's contacts against what it should read, field by field;
    `label` names the run (the list, and the target when there is one)."""
    for reader, contacts in readers.items():
        if len(contacts) != len(expected):
            report.mismatch(f"{reader} {version} {label}: {len(contacts)} contacts read, "
                            f"{len(expected)} in the sheet")
        compared = 0
        for index, (got, want) in enumerate(zip(contacts, wants[reader])):
            if got is None:
                continue
            for field in COMPARED:
                where = f"{reader} {version} {label} contact {index + 1} {field}"
                value = same_breaks(got[field])
                if field == "note":
                    value = value.rstrip("\n")
                faults = [f for f in AUTO_FAULTS if f.reader == reader
                          and version in f.versions and f.field == field
                          and f.shows(want[field])]
                compared += 1
                if not faults and value != want[field]:
                    report.mismatch(f"{where}: got {value!r}, want {want[field]!r}")
                elif faults and value == want[field]:
                    report.mismatch(f"{where}: reads right; known fault gone? "
                                    f"{faults[0].what}")
                elif faults:
                    seen.setdefault(faults[0], []).append(where)
        print(f"{reader} {version} {label}: {len(contacts)} contacts, {compared} fields "
              "compared")


def read_card(paths, workdir, name, version, card, expected, report):
    """Every reader's contacts of `card`, and what each should read.
    khard reads a TEL of no type as a voice line, as RFC 2426 says it is."""
    xls2vcf, kcontacts_dump, eds_dump, kcontacts_fields, eds_fields, khard = paths
    readers = {
        "xls2vcf": ours(xls2vcf, card),
        "KDE": library(kcontacts_dump, kcontacts_fields, card),
        "Evolution": library(eds_dump, eds_fields, card),
        "vobject": by_vobject(card),
    }
    wants = {reader: expected for reader in readers}
    if version in rr.SERVER_VERSIONS:
        readers["khard"] = by_khard(khard, workdir, name, version, card, report)
        wants["khard"] = [for_khard(dict(w, phone_kinds=[[n, k or ["voice"]]
                                                         for n, k in w["phone_kinds"]]))
                          for w in expected]
    return readers, wants


# The vCard targets, with the version each writes.
TARGETS = {"carddav": "3.0", "icloud": "3.0", "google": "3.0", "basic": "2.1"}


def for_target(target, want):
    """What a contact keeps of `want` for the target: google's phones say
    where they ring, not VOICE; basic keeps names and phones."""
    if target == "google":
        return dict(want, phone_kinds=[[n, [k for k in kinds if k != "voice"]]
                                       for n, kinds in want["phone_kinds"]])
    if target == "basic":
        return dict(want, org="", birthday="", note="", email_kinds=[], address_parts=[])
    return want


# Outlook's headers, as its English export writes them.
OUTLOOK_HEADERS = [
    "Title", "First Name", "Middle Name", "Last Name", "Suffix", "Company", "Department",
    "Job Title", "Business Street", "Business Street 2", "Business Street 3", "Business City",
    "Business State", "Business Postal Code", "Business Country/Region", "Home Street",
    "Home Street 2", "Home Street 3", "Home City", "Home State", "Home Postal Code",
    "Home Country/Region", "Other Street", "Other Street 2", "Other Street 3", "Other City",
    "Other State", "Other Postal Code", "Other Country/Region", "Assistant's Phone",
    "Business Fax", "Business Phone", "Business Phone 2", "Callback", "Car Phone",
    "Company Main Phone", "Home Fax", "Home Phone", "Home Phone 2", "ISDN", "Mobile Phone",
    "Other Fax", "Other Phone", "Pager", "Primary Phone", "Radio Phone", "TTY/TDD Phone",
    "Telex", "Account", "Anniversary", "Assistant's Name", "Billing Information", "Birthday",
    "Business Address PO Box", "Categories", "Children", "Directory Server", "E-mail Address",
    "E-mail Type", "E-mail Display Name", "E-mail 2 Address", "E-mail 2 Type",
    "E-mail 2 Display Name", "E-mail 3 Address", "E-mail 3 Type", "E-mail 3 Display Name",
    "Gender", "Government ID Number", "Hobby", "Home Address PO Box", "Initials",
    "Internet Free Busy", "Keywords", "Language", "Location", "Manager's Name", "Mileage",
    "Notes", "Office Location", "Organizational ID Number", "Other Address PO Box", "Priority",
    "Private", "Profession", "Referred By", "Sensitivity", "Spouse", "User 1", "User 2",
    "User 3", "User 4", "Web Page"]

# The columns of fields the lists' contacts here do not describe (job
# title, name prefix...): not compared.
OUTLOOK_NOT_COMPARED = {"Title", "Job Title", "Middle Name", "Suffix", "Department",
                        "Profession", "Categories", "Web Page", "Anniversary"}

# Where Outlook files a phone of these kinds: its columns, in order.
OUTLOOK_PHONES = {("cell",): ["Mobile Phone"], ("voice", "work"): ["Business Phone",
                  "Business Phone 2"], ("home", "voice"): ["Home Phone", "Home Phone 2"],
                  ("fax", "work"): ["Business Fax"], ("fax", "home"): ["Home Fax"]}
OUTLOOK_ADDRESS = {"home": "Home", "work": "Business", "": "Other"}


def outlook_row(want):
    """The columns a contact fills in Outlook's CSV file."""
    row = {"First Name": want["given"], "Last Name": want["family"], "Company": want["org"],
           "Notes": want["note"].replace("\n", "\r\n")}
    if want["birthday"]:
        year, month, day = want["birthday"].split("-")
        row["Birthday"] = f"{int(month)}/{int(day)}/{int(year)}"
    for number, kinds in want["phone_kinds"]:
        columns = [c for c in OUTLOOK_PHONES.get(tuple(sorted(kinds)), []) if c not in row]
        row[(columns or ["Other Phone"])[0]] = number
    for index, (address, _) in enumerate(want["email_kinds"][:3]):
        prefix = "E-mail" if index == 0 else f"E-mail {index + 1}"
        row[f"{prefix} Address"] = address
        row[f"{prefix} Type"] = "SMTP"
    for _, street, city, region, code, country, kind in want["address_parts"]:
        word = OUTLOOK_ADDRESS[kind]
        row.update({f"{word} Street": street.replace("\n", "\r\n"), f"{word} City": city, f"{word} State": region,
                    f"{word} Postal Code": code, f"{word} Country/Region": country})
    return row


def check_outlook_csv(xls2vcf, workdir, book, name, options, expected, report):
    """--target outlook's CSV file read by python's csv module: Outlook's
    headers, a record per contact, each field in its column."""
    path = os.path.join(workdir, f"{name}-outlook.csv")
    rr.run([xls2vcf, "convert", book, "-o", path, "--auto", "--target", "outlook"] + options)
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\xef\xbb\xbf"):
        report.mismatch(f"outlook {name}: no byte-order mark")
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != OUTLOOK_HEADERS:
        report.mismatch(f"outlook {name}: headers {rows[:1]!r}")
        return
    if len(rows) - 1 != len(expected):
        report.mismatch(f"outlook {name}: {len(rows) - 1} records, {len(expected)} contacts")
    compared = 0
    for index, (record, want) in enumerate(zip(rows[1:], expected)):
        got = dict(zip(OUTLOOK_HEADERS, record))
        if len(record) != len(OUTLOOK_HEADERS):
            report.mismatch(f"outlook {name} record {index + 1}: {len(record)} fields")
        wanted = outlook_row(want)
        for header in OUTLOOK_HEADERS:
            if header in OUTLOOK_NOT_COMPARED:
                continue
            compared += 1
            if got.get(header, "") != wanted.get(header, ""):
                report.mismatch(f"outlook {name} record {index + 1} {header}: got "
                                f"{got.get(header)!r}, want {wanted.get(header, '')!r}")
    print(f"csv outlook {name}: {len(rows) - 1} records, {compared} fields compared")


def main():
    xls2vcf, kcontacts_dump, eds_dump, fixtures, workdir, kcontacts_fields, eds_fields = \
        sys.argv[1:8]
    khard = shutil.which("khard")
    missing = [p for p in (kcontacts_dump, eds_dump, kcontacts_fields, eds_fields)
               if not os.path.exists(p)]
    if khard is None:
        missing.append("khard")
    if missing:
        sys.exit(f"missing: {', '.join(missing)} (scripts/bootstrap installs khard; the "
                 "address_book_readers, kcontacts_fields and eds_fields targets build the others)")
    os.makedirs(workdir, exist_ok=True)
    paths = (xls2vcf, kcontacts_dump, eds_dump, kcontacts_fields, eds_fields, khard)
    report = rr.Report()
    seen = {}
    lists = load_lists(fixtures)
    for name, options in LISTS.items():
        expected = expected_contacts(name, lists[name])
        book = os.path.join(fixtures, name + ".xls")
        for version in rr.VERSIONS:
            card = os.path.join(workdir, f"{name}-auto-{version}.vcf")
            rr.run([xls2vcf, "convert", book, "-o", card, "--vcard", version, "--auto"] + options)
            readers, wants = read_card(paths, workdir, name, version, card, expected, report)
            compare(readers, wants, version, name, expected, seen, report)
        for target, version in TARGETS.items():
            card = os.path.join(workdir, f"{name}-{target}.vcf")
            rr.run([xls2vcf, "convert", book, "-o", card, "--target", target, "--auto"] + options)
            kept = [for_target(target, w) for w in expected]
            readers, wants = read_card(paths, workdir, f"{name}-{target}", version, card, kept,
                                       report)
            compare(readers, wants, version, f"{name} --target {target}", kept, seen, report)
        check_outlook_csv(xls2vcf, workdir, book, name, options, expected, report)
    for fault in AUTO_FAULTS:
        where = seen.get(fault, [])
        print(f"known fault of {fault.reader}: {fault.what}: {len(where)} fields")
        if not where:
            report.mismatch(f"known fault of {fault.reader} shows nowhere: {fault.what}")
    for text in report.mismatches:
        print("MISMATCH:", text)
    print(f"{len(report.mismatches)} mismatches")
    sys.exit(1 if report.mismatches else 0)


if __name__ == "__main__":
    main()
