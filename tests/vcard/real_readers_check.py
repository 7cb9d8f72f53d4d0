#!/usr/bin/env python3
"""Converts real contact lists with `xls2vcf convert` and reads every file
written back with the address books people use: xls2vcf itself, KDE's
contact library, GNOME's (Evolution), python3-vobject, khard, and a
Radicale CardDAV server started here.

The lists are tests/fixtures/contact-lists/*.xls: a Google and an Outlook
export, a French and a German sheet typed by hand, saved by LibreOffice
(make-contact-lists there remakes them). Each is converted in vCard 2.1,
3.0 and 4.0 with every column paired, the way a user pairs them: the
window's "LastName" fills the contact's given name and "FirstName" its
family name, so the sheet's given-name column goes to "LastName".

What each contact must read back as is taken from the grid the window
shows (`xls2vcf dump`): every cell trimmed; names, company, title, phones
and e-mails on one line (a line break in the cell reads as a blank); an
address keeps its line breaks; an empty or blank phone, e-mail or address
(street, zip code and city all empty) adds no item; a row whose paired
cells are all empty is no contact; the formatted name is the prefix, given
and family names joined by one blank, else the company, else the first
e-mail, else the first phone.

Every file must also give every contact a UID, a version 5 UUID
(`urn:uuid:` in 4.0), the same for a row in every version, and never one
UID for two contacts: address books keep one contact per UID.

khard (3.0 and 4.0) reads an address book folder of one card per file:
each file is split into its cards, and `khard list` prints every field but
the name prefix (which the formatted name holds). Radicale (3.0 and 4.0)
runs on 127.0.0.1 on a free port with its storage in the work folder;
each contact is PUT alone into an address book collection, must be created
(201), and is read back with GET, as the server serves it to its clients:
by python3-vobject, the library Radicale itself is built on ("Radicale"),
and by KDE's and GNOME's readers ("Radicale+KDE", "Radicale+Evolution"),
whose address books are CardDAV clients and honour the parameters the
server keeps (a charset label on text it has decoded reads as mojibake).
The server is stopped at the end, whatever happens.

Where a reader departs from what was written, KNOWN_FAULTS says so; such a
field must read wrong, and a known fault that no longer shows fails the
check, so that the table follows the readers.

The fields beyond the window's eleven (middle name, suffix, nickname,
department, role, birthday with and without a year, anniversary, websites
of a kind, note, categories, the kinds of phones and e-mails, every part of
an address and its kind, the photo) are checked apart: FIELD_CONTACTS are written by
`xls2vcf write` in each version and read back by xls2vcf, KDE's and
GNOME's libraries (through KCONTACTS_FIELDS and EDS_FIELDS, the readers
of tests/vcard/readers), python3-vobject and khard (3.0, 4.0), each field
exactly, FIELD_FAULTS listing what a reader is known to get wrong.

Usage: real_readers_check.py XLS2VCF KCONTACTS_DUMP EDS_DUMP FIXTURES WORKDIR
                             KCONTACTS_FIELDS EDS_FIELDS
Prints each reader's results per version, the known faults seen and every
mismatch; exits 1 on a mismatch.
"""
import ast
import base64
import csv
import ctypes
import http.client
import io
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time
import uuid

import phonenumbers
import vobject

LISTS = ["google-contacts", "outlook-contacts", "carnet-adresses", "kontakte"]
VERSIONS = ["2.1", "3.0", "4.0"]
SERVER_VERSIONS = ["3.0", "4.0"]  # khard and Radicale: CardDAV has no 2.1

# (window field, column header) in the order a user adds them; phones are
# added in this order, so the cell phone comes first.
PAIRS = {
    "google-contacts": [
        ("Name Prefix", "Name Prefix"), ("LastName", "Given Name"),
        ("FirstName", "Family Name"), ("Company", "Organization 1 - Name"),
        ("Category", "Organization 1 - Title"), ("Cell Phone", "Phone 1 - Value"),
        ("Other Phone", "Phone 2 - Value"), ("Email", "E-mail 1 - Value"),
        ("Address", "Address 1 - Street"), ("Zip Code", "Address 1 - Postal Code"),
        ("City", "Address 1 - City")],
    "outlook-contacts": [
        ("Name Prefix", "Title"), ("LastName", "First Name"), ("FirstName", "Last Name"),
        ("Company", "Company"), ("Category", "Job Title"), ("Cell Phone", "Mobile Phone"),
        ("Other Phone", "Business Phone"), ("Email", "E-mail Address"),
        ("Address", "Home Street"), ("Zip Code", "Home Postal Code"), ("City", "Home City")],
    "carnet-adresses": [
        ("Name Prefix", "Civilité"), ("LastName", "Prénom"), ("FirstName", "Nom"),
        ("Company", "Société"), ("Category", "Fonction"), ("Cell Phone", "Portable"),
        ("Other Phone", "Téléphone"), ("Email", "Courriel"), ("Address", "Adresse"),
        ("Zip Code", "Code postal"), ("City", "Ville")],
    "kontakte": [
        ("Name Prefix", "Anrede"), ("LastName", "Vorname"), ("FirstName", "Nachname"),
        ("Company", "Firma"), ("Category", "Position"), ("Cell Phone", "Handy"),
        ("Other Phone", "Telefon"), ("Email", "E-Mail"), ("Address", "Straße"),
        ("Zip Code", "PLZ"), ("City", "Ort")],
}

FIELDS = ["family", "given", "prefix", "fn", "org", "title", "phones", "emails", "addresses",
          "uid"]


def run(command):
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({result.returncode}): "
                           f"{result.stderr.decode('utf-8', 'replace').strip()}")
    return result.stdout


# ---- what the sheet shows ----

def one_line(text):
    return text.replace("\n", " ")


def expected_contacts(xls2vcf, book, pairs):
    """The contacts of the sheet's rows, as the grid shows them."""
    text = run([xls2vcf, "dump", book]).decode("utf-8")
    grid = list(csv.reader(io.StringIO(text, newline="")))
    header = grid[0]
    for _, title in pairs:
        if header.count(title) != 1:
            raise RuntimeError(f"{book}: header {title!r} found {header.count(title)} times")
    columns = [(field, header.index(title)) for field, title in pairs]
    contacts = []
    for row in grid[1:]:
        cells = {field: (row[column] if column < len(row) else "").replace("\r\n", "\n").strip()
                 for field, column in columns}
        if any(cells.values()):
            contacts.append(contact_of(cells, pairs))
    return contacts


def international(number):
    """A phone as the export writes it with no region given: a number that
    starts with "+" or "00" and is valid is written in international form,
    as libphonenumber (here python3-phonenumbers, run as a black box) gives
    it; any other text as the sheet shows it."""
    text = number.strip()
    if text.startswith("00"):
        text = "+" + text[2:]
    if not text.startswith("+"):
        return number
    try:
        parsed = phonenumbers.parse(text, None)
    except phonenumbers.NumberParseException:
        return number
    if not phonenumbers.is_valid_number(parsed):
        return number
    return phonenumbers.format_number(parsed, phonenumbers.PhoneNumberFormat.INTERNATIONAL)


def contact_of(cells, pairs):
    """The contact of a row's paired cells (trimmed), by window field."""
    def cell(field):
        return cells.get(field, "")

    phones = [international(one_line(cells[field])) for field, _ in pairs
              if field in ("Cell Phone", "Other Phone") and cells[field]]
    emails = [one_line(cell("Email"))] if cell("Email") else []
    addresses = []
    if "Address" in cells:
        address = {"street": cell("Address"), "code": cell("Zip Code"), "city": cell("City")}
        if any(address.values()):
            addresses.append(address)
    contact = {
        "given": one_line(cell("LastName")),
        "family": one_line(cell("FirstName")),
        "prefix": one_line(cell("Name Prefix")),
        "org": one_line(cell("Company")),
        "title": one_line(cell("Category")),
        "phones": phones, "emails": emails, "addresses": addresses,
    }
    names = [contact[k] for k in ("prefix", "given", "family") if contact[k]]
    contact["fn"] = (" ".join(names) or contact["org"] or (emails[0] if emails else "")
                     or (phones[0] if phones else ""))
    return contact


# ---- the written file ----

def split_cards(path):
    """The cards of a vCard file, each as its own text with its line ends."""
    with open(path, "rb") as f:
        data = f.read()
    return [m.group(0).decode("utf-8")
            for m in re.finditer(rb"BEGIN:VCARD\r?\n.*?END:VCARD(\r\n|\n|$)", data, re.S)]


def card_uid(card):
    unfolded = re.sub(r"\r?\n[ \t]", "", card)
    found = re.findall(r"^UID(?:;[^:\r\n]*)?:([^\r\n]*)", unfolded, re.M)
    return found[0] if len(found) == 1 else None


def bare_uid(uid):
    return uid[len("urn:uuid:"):] if uid and uid.startswith("urn:uuid:") else uid


def check_uids(name, version, cards, report):
    """Every card has one UID, a version 5 UUID, none shared."""
    uids = []
    for index, card in enumerate(cards):
        uid = card_uid(card)
        where = f"{name} {version} contact {index + 1}"
        if uid is None:
            report.mismatch(f"{where}: no UID (or more than one)")
            uids.append(None)
            continue
        if version == "4.0" and not uid.startswith("urn:uuid:"):
            report.mismatch(f"{where}: 4.0 UID {uid!r} is not a urn:uuid:")
        uid = bare_uid(uid)
        try:
            if uuid.UUID(uid).version != 5 or uid != str(uuid.UUID(uid)):
                report.mismatch(f"{where}: UID {uid!r} is not a version 5 UUID in lower case")
        except ValueError:
            report.mismatch(f"{where}: UID {uid!r} is not a UUID")
        uids.append(uid)
    seen = {}
    for index, uid in enumerate(uids):
        if uid is not None and uid in seen:
            report.mismatch(f"{name} {version}: contacts {seen[uid] + 1} and {index + 1} "
                            f"share the UID {uid}")
        seen.setdefault(uid, index)
    return uids


# ---- the readers: each gives, per contact, a dict of some of FIELDS ----

def read_ours(xls2vcf, path):
    result = []
    for c in json.loads(run([xls2vcf, "read", path]))["vContacts"]:
        result.append({
            "family": c["LastName"], "given": c["FirstName"], "prefix": c["NamePrefix"],
            "fn": c["FullName"], "org": c["Company"], "title": c["JobTitle"],
            "phones": [p["PhoneNumber"] for p in c["PhoneNumbers"]],
            "emails": [e["EmailAddress"] for e in c["Emails"]],
            "addresses": [{"street": a["Street"], "code": a["PostCode"], "city": a["City"]}
                          for a in c["Addresses"]],
            "uid": bare_uid(c["ID"]),
        })
    return result


def read_dump(program, path):
    result = []
    for line in run([program, path]).decode("utf-8").splitlines():
        c = json.loads(line)
        result.append({
            "family": c["family"], "given": c["given"], "prefix": c["prefix"], "fn": c["fn"],
            "org": c["org"], "title": c["title"], "phones": c["phones"], "emails": c["emails"],
            "addresses": [{"street": a["street"], "code": a["code"], "city": a["city"]}
                          for a in c["addresses"]],
        })
    return result


def vobject_text(value):
    """A component that vobject split into a list shows as the list."""
    if isinstance(value, list):
        return value[0] if len(value) == 1 else repr(value)
    return value


def vobject_contact(card):
    org = card.contents.get("org")
    uid = card.contents.get("uid")
    return {
        "family": vobject_text(card.n.value.family) if "n" in card.contents else "",
        "given": vobject_text(card.n.value.given) if "n" in card.contents else "",
        "prefix": vobject_text(card.n.value.prefix) if "n" in card.contents else "",
        "fn": card.fn.value if "fn" in card.contents else "",
        "org": vobject_text(org[0].value) if org else "",
        "title": card.title.value if "title" in card.contents else "",
        "phones": [t.value for t in card.contents.get("tel", [])],
        "emails": [e.value for e in card.contents.get("email", [])],
        "addresses": [{"street": vobject_text(a.value.street), "code": vobject_text(a.value.code),
                       "city": vobject_text(a.value.city)} for a in card.contents.get("adr", [])],
        "uid": bare_uid(uid[0].value) if uid else None,
    }


def read_vobject(path):
    with open(path, encoding="utf-8", newline="") as f:
        # allowQP: 2.1 quoted-printable values go on after a soft line break.
        return [vobject_contact(card) for card in vobject.readComponents(f.read(), allowQP=True)]


KHARD_FIELDS = ["uid", "formatted_name", "first_name", "last_name", "organisations", "titles",
                "phone_numbers", "emails", "post_addresses"]
KHARD_CONFIG = """[addressbooks]
[[{name}]]
path = {path}
[general]
default_action = list
editor = /bin/false
merge_editor = /bin/false
[contact table]
display = first_name
group_by_addressbook = no
reverse = no
show_nicknames = no
show_uids = yes
sort = last_name
localize_dates = no
preferred_phone_number_type = pref, cell, home
preferred_email_address_type = pref, work, home
[vcard]
preferred_version = 3.0
search_in_source_files = no
skip_unparsable = no
"""


def khard_value(text):
    """khard prints lists and dicts as Python literals, an empty one as ''."""
    return ast.literal_eval(text) if text else None


def one_or_all(values):
    """The one value of a list as itself, none as '', several as the list."""
    return "" if not values else values[0] if len(values) == 1 else repr(values)


def khard_contact(values):
    fields = dict(zip(KHARD_FIELDS, values))
    orgs = khard_value(fields["organisations"]) or []
    titles = khard_value(fields["titles"]) or []
    phones = khard_value(fields["phone_numbers"]) or {}
    emails = khard_value(fields["emails"]) or {}
    addresses = khard_value(fields["post_addresses"]) or {}
    return {
        "uid": bare_uid(fields["uid"]), "fn": fields["formatted_name"],
        "given": fields["first_name"], "family": fields["last_name"],
        "org": one_or_all([one_or_all(units) for units in orgs]),
        "title": one_or_all(titles),
        "phones": [p for numbers in phones.values() for p in numbers],
        "emails": [e for found in emails.values() for e in found],
        "addresses": [{"street": a["street"], "code": a["code"], "city": a["city"]}
                      for found in addresses.values() for a in found],
    }


def read_khard(khard, workdir, books, report, version):
    """All lists' cards of one version in one khard address book, one card
    per file; gives, per list, the contacts khard lists, in the file's
    order (None for a card khard left out)."""
    folder = os.path.join(workdir, f"khard-{version}")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "book"))
    where = {}
    for name, (cards, uids) in books.items():
        for index, card in enumerate(cards):
            with open(os.path.join(folder, "book", f"{name}-{index + 1:03}.vcf"), "w",
                      encoding="utf-8", newline="") as f:
                f.write(card)
            if uids[index] is not None:
                where[uids[index]] = (name, index)
    config = os.path.join(folder, "khard.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(KHARD_CONFIG.format(name="book", path=os.path.join(folder, "book")))
    # khard reads its editor and pager from the environment: none here.
    env = {k: v for k, v in os.environ.items() if k not in ("EDITOR", "VISUAL", "PAGER")}
    result = subprocess.run([khard, "-c", config, "list", "-p", "-F", ",".join(KHARD_FIELDS)],
                            capture_output=True, env=env, stdin=subprocess.DEVNULL)
    stderr = result.stderr.decode("utf-8", "replace").strip()
    if result.returncode != 0:
        report.mismatch(f"khard {version} failed ({result.returncode}): {stderr}")
    read = {name: [None] * len(cards) for name, (cards, _) in books.items()}
    for line in result.stdout.decode("utf-8").splitlines():
        values = line.split("\t")
        if len(values) != len(KHARD_FIELDS):
            report.mismatch(f"khard {version}: a line of {len(values)} fields: {line!r}")
            continue
        contact = khard_contact(values)
        if contact["uid"] not in where:
            report.mismatch(f"khard {version}: lists UID {contact['uid']!r}, not written")
            continue
        name, index = where[contact["uid"]]
        read[name][index] = contact
    if stderr and any(None in contacts for contacts in read.values()):
        print(f"khard {version} said: {stderr}")
    return read


class Radicale:
    """A Radicale server of our own on 127.0.0.1, with an empty storage."""

    USER = "tabulon"

    def __init__(self, workdir):
        self.folder = os.path.join(workdir, "radicale")
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.log = open(os.path.join(self.folder, "log"), "w+b")
        self.process = None
        # The login of a server without authentication: any user, no password.
        self.auth = "Basic " + base64.b64encode(f"{self.USER}:".encode()).decode()
        # Another program may take the free port before the server does:
        # then it stops at once, and starts again on another.
        for _ in range(3):
            self.start()
            try:
                if self.listening():
                    return
            except BaseException:
                self.stop()
                raise
        output = self.output()
        self.stop()
        raise RuntimeError(f"Radicale stopped ({self.process.returncode}): {output}")

    def start(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        config = os.path.join(self.folder, "config")
        with open(config, "w", encoding="utf-8") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{self.port}\n"
                    "[auth]\ntype = none\n"
                    "[rights]\ntype = owner_only\n"
                    f"[storage]\nfilesystem_folder = {self.folder}/collections\n"
                    "[web]\ntype = none\n"
                    "[logging]\nlevel = warning\n")
        # The server goes with this process, should it be killed.
        self.process = subprocess.Popen(
            [sys.executable, "-m", "radicale", "--config", config],
            stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            preexec_fn=lambda: ctypes.CDLL(None).prctl(1, signal.SIGTERM))

    def listening(self):
        """True once the server accepts connections, False if it stopped."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return True
            except OSError:
                time.sleep(0.1)
        raise RuntimeError(f"Radicale did not listen on port {self.port}: {self.output()}")

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace").strip()

    def last_log_line(self):
        lines = self.output().splitlines()
        return lines[-1] if lines else ""

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            connection.request(method, path, body=body,
                               headers={"Authorization": self.auth, **(headers or {})})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def make_address_book(self, name):
        path = f"/{self.USER}/{name}/"
        body = ('<?xml version="1.0" encoding="utf-8"?>'
                '<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">'
                '<D:set><D:prop><D:resourcetype><D:collection/><C:addressbook/>'
                '</D:resourcetype></D:prop></D:set></D:mkcol>').encode()
        status, answer = self.request("MKCOL", path, body,
                                      {"Content-Type": "application/xml; charset=utf-8"})
        if status != 201:
            raise RuntimeError(f"Radicale MKCOL {path}: {status} {answer!r} {self.output()}")
        return path

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def store_in_radicale(server, name, version, cards, report):
    """PUTs each card alone, then GETs each back: the cards as the server
    hands them to its clients, None for a card refused."""
    book = server.make_address_book(f"{name}-{version}")
    stored = []
    for index, card in enumerate(cards):
        path = f"{book}contact-{index + 1:03}.vcf"
        status, answer = server.request("PUT", path, card.encode("utf-8"),
                                        {"Content-Type": "text/vcard; charset=utf-8",
                                         "If-None-Match": "*"})
        if status != 201:
            report.mismatch(f"Radicale {version} {name} contact {index + 1}: PUT gave {status} "
                            f"{answer.decode('utf-8', 'replace').strip()!r}; the server's log: "
                            f"{server.last_log_line()}")
        stored.append(path if status == 201 else None)
    served = []
    for index, path in enumerate(stored):
        status, answer = server.request("GET", path) if path else (None, b"")
        if path and status != 200:
            report.mismatch(f"Radicale {version} {name} contact {index + 1}: GET gave {status}")
        served.append(answer.decode("utf-8") if status == 200 else None)
    return served


def read_served(served, workdir, name, version, programs):
    """What the clients of the server read of the cards it served: python3-
    vobject, on which Radicale is built, card by card; KDE's and GNOME's
    readers (KAddressBook and Evolution are CardDAV clients) from one file
    of every card served."""
    by_vobject = []
    for text in served:
        cards = list(vobject.readComponents(text)) if text is not None else []
        by_vobject.append(vobject_contact(cards[0]) if len(cards) == 1 else None)
    readers = {"Radicale": by_vobject}
    path = os.path.join(workdir, f"radicale-{name}-{version}.vcf")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("".join(text for text in served if text is not None))
    for client, program in programs.items():
        contacts = iter(read_dump(program, path))
        readers[f"Radicale+{client}"] = [next(contacts, None) if text is not None else None
                                         for text in served]
    return readers


# ---- what each reader is known to get wrong ----

class Fault:
    """What a reader is known to do: the reader, the versions and fields
    where it shows, the expected values it shows on (`shows(value)`), and
    what the reader gives instead (`gives(value)`)."""

    def __init__(self, reader, versions, fields, shows, what, gives=None):
        self.reader, self.versions, self.fields, self.shows = reader, versions, fields, shows
        self.what, self.gives = what, gives

    def applies(self, reader, version, field, value):
        return (reader == self.reader and version in self.versions and field in self.fields
                and self.shows(value))


def anywhere(test):
    """A test of a text that looks into lists and addresses as well."""
    def shows(value):
        if isinstance(value, list):
            return any(shows(v) for v in value)
        if isinstance(value, dict):
            return any(shows(v) for v in value.values())
        return isinstance(value, str) and test(value)
    return shows


def split_at_commas(addresses):
    """vobject's 2.1 address: a component holding "," as the list of its
    parts (its line breaks as 2.1 carries them, CR LF)."""
    def component(text):
        return repr(text.replace("\n", "\r\n").split(",")) if "," in text else text
    return [{k: component(v) for k, v in address.items()} for address in addresses]


KNOWN_FAULTS = [
    Fault("vobject", {"2.1"}, {"addresses"}, anywhere(lambda t: "," in t),
          "splits 2.1 ADR components at ',' as 3.0 lists (2.1 has no lists there)",
          gives=split_at_commas),
]


def line_breaks(version, field, value):
    """A 2.1 address is written quoted-printable, where a line break is
    =0D=0A as vCard 2.1 has it: a reader gives CR LF, one line break."""
    if version == "2.1" and field == "addresses" and isinstance(value, list):
        return [{k: v.replace("\r\n", "\n") if isinstance(v, str) else v
                 for k, v in address.items()} for address in value]
    return value


# ---- the fields beyond the eleven ----

# Contacts as `xls2vcf read` prints them (the JSON `xls2vcf write` takes);
# vCardVersion is set per version.
FIELD_CONTACTS = [
    {"ID": "f0a1", "FirstName": "Ann", "LastName": "Lee", "MiddleName": "Marie",
     "NameSuffix": "Jr.", "NickName": "Annie", "Company": "Acme", "Department": "Sales Europe",
     "JobTitle": "Buyer", "Profession": "Manager", "BirthDate": "1975-03-05",
     "Anniversary": "2001-06-16",
     "Websites": [{"URL": "http://ann.example/", "URLType": "ftHome"},
                  {"URL": "http://acme.example/ann", "URLType": "ftWork"}],
     "Note": ["First line", "Second line"], "Categories": ["Friends", "Golf club"],
     "PhoneNumbers": [
         {"PhoneNumber": "+33 6 12 34 56 78", "PhoneType": ["ptCell"]},
         {"PhoneNumber": "+33 1 44 55 66 77", "PhoneType": ["ptVoice"], "FieldType": "ftWork",
          "FieldTypeWritten": True},
         {"PhoneNumber": "+33 1 40 00 00 00", "PhoneType": ["ptVoice"], "FieldType": "ftHome",
          "FieldTypeWritten": True},
         {"PhoneNumber": "+33 1 40 00 00 01", "PhoneType": ["ptFax"], "FieldType": "ftHome",
          "FieldTypeWritten": True},
         {"PhoneNumber": "+33 1 44 55 66 78", "PhoneType": ["ptFax"], "FieldType": "ftWork",
          "FieldTypeWritten": True},
         {"PhoneNumber": "+33 6 00 00 00 00", "PhoneType": ["ptPager"]}],
     "Emails": [{"EmailAddress": "ann@home.example", "EmailType": "ftHome"},
                {"EmailAddress": "ann@acme.example", "EmailType": "ftWork"}],
     # A JPEG of 1x1 pixel as a camera writes its headers.
     "Photo": "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkK"
              "DA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAA"
              "AAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AKp//2Q==",
     "Addresses": [
         {"POBox": "", "Number": "Bat. B", "Street": "1 rue de la Paix", "City": "Paris",
          "Region": "IDF", "PostCode": "75002", "Country": "France", "AddressType": "ftWork"},
         {"POBox": "", "Number": "", "Street": "2 Elm St", "City": "Springfield",
          "Region": "IL", "PostCode": "62701", "Country": "USA", "AddressType": "ftHome"}]},
    {"ID": "f0a2", "FirstName": "Zoé", "LastName": "Müller", "MiddleName": "Ἀλέξανδρος",
     "NickName": "Зоя", "Company": "Société Générale", "Department": "Ventes, export",
     "Profession": "Avocate", "BirthDate": "--12-31", "Anniversary": "--02-29",
     "Websites": [{"URL": "http://zoé.example/", "URLType": "ftOther"}],
     "Note": ["Été 2020"], "Categories": ["Amis"],
     "Addresses": [
         {"POBox": "", "Number": "", "Street": "Königstraße 5", "City": "München",
          "Region": "Bayern", "PostCode": "80331", "Country": "Deutschland",
          "AddressType": "ftOther"}]},
]

NEW_FIELDS = ["middle", "suffix", "nickname", "department", "role", "birthday", "anniversary",
              "urls", "note", "categories", "phone_kinds", "email_kinds", "address_parts",
              "photo"]
KIND_WORDS = {"ftHome": "home", "ftWork": "work", "ftOther": ""}
PHONE_WORDS = {"ptVoice": "voice", "ptFax": "fax", "ptCell": "cell", "ptPager": "pager"}


def expected_fields(c):
    """What every reader should give of a FIELD_CONTACTS entry."""
    phones = []
    for p in c.get("PhoneNumbers", []):
        kinds = {PHONE_WORDS[t] for t in p["PhoneType"]}
        if p.get("FieldTypeWritten"):
            kinds.add(KIND_WORDS[p["FieldType"]])
        phones.append([p["PhoneNumber"], sorted(kinds)])
    return {
        "middle": c.get("MiddleName", ""), "suffix": c.get("NameSuffix", ""),
        "nickname": c.get("NickName", ""), "department": c.get("Department", ""),
        "role": c.get("Profession", ""), "birthday": c.get("BirthDate") or "",
        "anniversary": c.get("Anniversary") or "",
        "urls": [[w["URL"], KIND_WORDS[w["URLType"]]] for w in c.get("Websites", [])],
        "note": "\n".join(c.get("Note", [])), "categories": c.get("Categories", []),
        "phone_kinds": phones,
        "email_kinds": [[e["EmailAddress"], KIND_WORDS[e["EmailType"]]]
                        for e in c.get("Emails", [])],
        "address_parts": [[a["Number"], a["Street"], a["City"], a["Region"], a["PostCode"],
                           a["Country"], KIND_WORDS[a["AddressType"]]]
                          for a in c.get("Addresses", [])],
        # The FIELD_CONTACTS photos are JPEG images.
        "photo": "jpeg:" + c["Photo"] if c.get("Photo") else "",
    }


IMAGE_WORDS = {"itJPEG": "jpeg", "itPNG": "png", "itGIF": "gif"}


def photo_of_vobject(card):
    """An embedded photo as "kind:base64": 2.1 and 3.0 decode it to bytes,
    4.0 leaves the data: URI as text."""
    lines = card.contents.get("photo")
    if not lines:
        return ""
    value = lines[0].value
    if isinstance(value, bytes):
        kind = "".join(lines[0].params.get("TYPE", [])).lower()
        return kind + ":" + base64.b64encode(value).decode()
    found = re.fullmatch(r"data:image/(\w+);base64,(.*)", value.strip(), re.S)
    return f"{found.group(1)}:{found.group(2)}" if found else "url:" + value[:40]


def kind_of(words):
    """home, work or '' from a reader's type words."""
    words = {w.lower() for w in words}
    return "home" if "home" in words else "work" if "work" in words else ""


def phone_kinds(words):
    return sorted({w.lower() for w in words} & {"home", "work", "voice", "fax", "cell", "pager"})


def fields_of_ours(c):
    return {
        "middle": c["MiddleName"], "suffix": c["NameSuffix"], "nickname": c["NickName"],
        "department": c["Department"], "role": c["Profession"],
        "birthday": c["BirthDate"] or "", "anniversary": c["Anniversary"] or "",
        "urls": [[w["URL"], KIND_WORDS[w["URLType"]]] for w in c["Websites"]],
        "note": "\n".join(c["Note"]), "categories": c["Categories"],
        "phone_kinds": [[p["PhoneNumber"],
                         sorted({PHONE_WORDS[t] for t in p["PhoneType"] if t in PHONE_WORDS}
                                | ({KIND_WORDS[p["FieldType"]]} if p["FieldTypeWritten"]
                                   else set()))]
                        for p in c["PhoneNumbers"]],
        "email_kinds": [[e["EmailAddress"], KIND_WORDS[e["EmailType"]]] for e in c["Emails"]],
        "address_parts": [[a["Number"], a["Street"], a["City"], a["Region"], a["PostCode"],
                           a["Country"], KIND_WORDS[a["AddressType"]]] for a in c["Addresses"]],
        "photo": IMAGE_WORDS[c["PhotoType"]] + ":" + c["Photo"] if c["Photo"] else "",
    }


def fields_of_library(c):
    """A line of kcontacts_fields or eds_fields."""
    return {
        "middle": c["middle"], "suffix": c["suffix"], "nickname": c["nickname"],
        "department": c["department"], "role": c["role"], "birthday": c["birthday"],
        "anniversary": c["anniversary"],
        "urls": [[u["url"], kind_of(u["types"])] for u in c["urls"]],
        "note": c["note"].replace("\r\n", "\n"), "categories": c["categories"],
        "phone_kinds": [[p["number"], phone_kinds(p["types"])] for p in c["phones"]],
        "email_kinds": [[e["address"], kind_of(e["types"])] for e in c["emails"]],
        "address_parts": [[a["extended"], a["street"], a["city"], a["region"], a["code"],
                           a["country"], kind_of(a["types"])] for a in c["addresses"]],
        "photo": c["photo"],
    }


def vobject_date(text):
    """A date as vobject leaves it (the text) in the form of the others."""
    text = text.strip()
    if re.fullmatch(r"\d{8}", text):
        return f"{text[:4]}-{text[4:6]}-{text[6:]}"
    if re.fullmatch(r"--\d{4}", text):
        return f"--{text[2:4]}-{text[4:]}"
    return text


def vobject_words(line):
    return [w for t in line.params.get("TYPE", []) for w in t.split(",")] + list(
        getattr(line, "singletonparams", []))


def fields_of_vobject(card):
    def text(name):
        lines = card.contents.get(name)
        return lines[0].value if lines else ""
    n = card.contents.get("n")
    org = card.contents.get("org")
    anniversary = card.contents.get("anniversary") or card.contents.get("x-evolution-anniversary")
    return {
        "middle": vobject_text(n[0].value.additional) if n else "",
        "suffix": vobject_text(n[0].value.suffix) if n else "",
        "nickname": text("nickname"),
        "department": org[0].value[1] if org and len(org[0].value) > 1 else "",
        "role": text("role"), "birthday": vobject_date(text("bday")),
        "anniversary": vobject_date(anniversary[0].value) if anniversary else "",
        "urls": [[u.value, kind_of(vobject_words(u))] for u in card.contents.get("url", [])],
        "note": text("note").replace("\r\n", "\n").rstrip("\n"),
        "categories": [c for line in card.contents.get("categories", []) for c in line.value],
        "phone_kinds": [[t.value, phone_kinds(vobject_words(t))]
                        for t in card.contents.get("tel", [])],
        "email_kinds": [[e.value, kind_of(vobject_words(e))]
                        for e in card.contents.get("email", [])],
        "address_parts": [[vobject_text(a.value.extended), vobject_text(a.value.street),
                           vobject_text(a.value.city), vobject_text(a.value.region),
                           vobject_text(a.value.code), vobject_text(a.value.country),
                           kind_of(vobject_words(a))] for a in card.contents.get("adr", [])],
        "photo": photo_of_vobject(card),
    }


KHARD_NEW_FIELDS = ["uid", "nicknames", "organisations", "roles", "birthday", "anniversary",
                    "webpages", "notes", "categories", "phone_numbers", "emails",
                    "post_addresses"]


def khard_fields(values):
    """What khard lists of the new fields; None for the fields it has no
    column for (middle name, suffix)."""
    f = dict(zip(KHARD_NEW_FIELDS, values))
    orgs = khard_value(f["organisations"]) or []
    phones = khard_value(f["phone_numbers"]) or {}
    emails = khard_value(f["emails"]) or {}
    addresses = khard_value(f["post_addresses"]) or {}
    pages = khard_value(f["webpages"]) or []
    categories = khard_value(f["categories"]) or []
    return f["uid"], {
        "nickname": one_or_all(khard_value(f["nicknames"]) or []),
        "department": orgs[0][1] if orgs and len(orgs[0]) > 1 else "",
        "role": one_or_all(khard_value(f["roles"]) or []),
        # khard prints a date with its time of day.
        "birthday": f["birthday"].replace(" 00:00:00", ""),
        "anniversary": f["anniversary"].replace(" 00:00:00", ""),
        "urls": sorted([u, None] for u in pages),
        "note": one_or_all(khard_value(f["notes"]) or []),
        "categories": [c for group in categories for c in
                       (group if isinstance(group, list) else [group])],
        "phone_kinds": sorted([n, sorted(w for w in kind.lower().split(", ")
                                         if w in {"home", "work", "voice", "fax", "cell",
                                                  "pager"})]
                              for kind, numbers in phones.items() for n in numbers),
        "email_kinds": sorted([e, kind_of(kind.lower().split(", "))]
                              for kind, found in emails.items() for e in found),
        "address_parts": sorted([a["extended"], a["street"], a["city"], a["region"], a["code"],
                                 a["country"], kind_of(kind.lower().split(", "))]
                                for kind, found in addresses.items() for a in found),
    }


def read_khard_fields(khard, folder, cards):
    """khard's fields of each card, keyed by UID."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "book"))
    for index, card in enumerate(cards):
        with open(os.path.join(folder, "book", f"{index:03}.vcf"), "w", encoding="utf-8",
                  newline="") as f:
            f.write(card)
    config = os.path.join(folder, "khard.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(KHARD_CONFIG.format(name="book", path=os.path.join(folder, "book")))
    env = {k: v for k, v in os.environ.items() if k not in ("EDITOR", "VISUAL", "PAGER")}
    result = subprocess.run([khard, "-c", config, "list", "-p", "-F", ",".join(KHARD_NEW_FIELDS)],
                            capture_output=True, env=env, stdin=subprocess.DEVNULL)
    found = {}
    for line in result.stdout.decode("utf-8").splitlines():
        uid, fields = khard_fields(line.split("\t"))
        found[bare_uid(uid)] = fields
    return found, result.stderr.decode("utf-8", "replace").strip()


def sorted_for_khard(want):
    """khard groups phones, e-mails and addresses by kind and has no kind
    for a website: the same values, in its order."""
    return dict(want, phone_kinds=sorted(want["phone_kinds"]),
                email_kinds=sorted(want["email_kinds"]),
                address_parts=sorted(want["address_parts"]),
                urls=sorted([u, None] for u, _ in want["urls"]))


class FieldFault:
    """A field a reader is known to read wrong: the reader, the versions,
    the field, and the expected values it shows on."""

    def __init__(self, reader, versions, field, shows, what):
        self.reader, self.versions, self.field, self.shows, self.what = (
            reader, versions, field, shows, what)


def yearless(value):
    return isinstance(value, str) and value.startswith("--")


FIELD_FAULTS = [
    FieldFault("Evolution", {"2.1", "3.0", "4.0"}, "birthday", yearless,
               "reads no birthday without a year (BDAY:--MMDD)"),
    FieldFault("Evolution", {"2.1", "3.0", "4.0"}, "anniversary", yearless,
               "reads no anniversary without a year"),
    FieldFault("KDE", {"2.1", "3.0", "4.0"}, "anniversary", yearless,
               "reads no anniversary without a year"),
    FieldFault("KDE", {"2.1", "3.0", "4.0"}, "urls",
               lambda urls: any(ord(ch) > 127 for u, _ in urls for ch in u),
               "gives a host name outside ASCII in its ASCII form (xn--)"),
    FieldFault("vobject", {"2.1"}, "department", lambda value: "," in value,
               "splits a 2.1 ORG unit at ',' as 3.0 lists (2.1 has no lists there)"),
    FieldFault("khard", {"3.0", "4.0"}, "birthday", yearless,
               "reads a birthday without a year as one of the year 1900"),
    FieldFault("khard", {"3.0"}, "anniversary", lambda value: bool(value),
               "reads no anniversary before 4.0 (X-EVOLUTION-ANNIVERSARY)"),
    FieldFault("khard", {"4.0"}, "anniversary", yearless,
               "reads no anniversary without a year"),
    FieldFault("khard", {"3.0", "4.0"}, "address_parts",
               lambda parts: any(p[-1] == "" for p in parts),
               "lists an address of no kind (ADR;TYPE=) as a home address"),
    # Both read PHOTO;ENCODING=b;TYPE=JPEG in 4.0 too, and keep
    # PHOTO;VALUE=uri:data:... as a reference, not an image.
    FieldFault("KDE", {"4.0"}, "photo", bool,
               "reads no photo written as an RFC 6350 data: URI (PHOTO:data:image/jpeg;base64,...)"),
    FieldFault("Evolution", {"4.0"}, "photo", bool,
               "reads no photo written as an RFC 6350 data: URI (PHOTO:data:image/jpeg;base64,...)"),
    FieldFault("vobject", {"4.0"}, "photo", bool,
               "cuts a 4.0 PHOTO data: URI at its ',' (keeps 'data:image/jpeg;base64')"),
]


def check_new_fields(xls2vcf, kcontacts_fields, eds_fields, khard, workdir, report):
    """Writes FIELD_CONTACTS in every version and compares every new field
    each reader gives with what was written."""
    folder = os.path.join(workdir, "fields")
    os.makedirs(folder, exist_ok=True)
    expected = [expected_fields(c) for c in FIELD_CONTACTS]
    seen = {}
    for version in VERSIONS:
        book = {"ProdID": "", "vContacts": [
            dict(c, vCardVersion={"2.1": "vv21", "3.0": "vv30", "4.0": "vv40"}[version])
            for c in FIELD_CONTACTS]}
        source = os.path.join(folder, f"fields-{version}.json")
        with open(source, "w", encoding="utf-8") as f:
            json.dump(book, f, ensure_ascii=False)
        card = os.path.join(folder, f"fields-{version}.vcf")
        run([xls2vcf, "write", source, "-o", card])
        with open(card, encoding="utf-8", newline="") as f:
            text = f.read()
        readers = {
            "xls2vcf": [fields_of_ours(c)
                        for c in json.loads(run([xls2vcf, "read", card]))["vContacts"]],
            "KDE": [fields_of_library(json.loads(line))
                    for line in run([kcontacts_fields, card]).decode("utf-8").splitlines()],
            "Evolution": [fields_of_library(json.loads(line))
                          for line in run([eds_fields, card]).decode("utf-8").splitlines()],
            "vobject": [fields_of_vobject(c)
                        for c in vobject.readComponents(text, allowQP=True)],
        }
        wants = {reader: expected for reader in readers}
        if version in SERVER_VERSIONS:
            found, stderr = read_khard_fields(khard, os.path.join(folder, f"khard-{version}"),
                                              split_cards(card))
            readers["khard"] = [found.get(c["ID"]) for c in FIELD_CONTACTS]
            wants["khard"] = [sorted_for_khard(w) for w in expected]
            if None in readers["khard"]:
                report.mismatch(f"khard {version} fields: a contact not listed: {stderr}")
        for reader, contacts in readers.items():
            if len(contacts) != len(expected):
                report.mismatch(f"{reader} {version} fields: {len(contacts)} contacts read, "
                                f"{len(expected)} written")
            for index, (got, want) in enumerate(zip(contacts, wants[reader])):
                if got is None:
                    continue
                for field in NEW_FIELDS:
                    if field not in got:
                        continue
                    where = f"{reader} {version} fields contact {index + 1} {field}"
                    faults = [f for f in FIELD_FAULTS if f.reader == reader
                              and version in f.versions and f.field == field
                              and f.shows(want[field])]
                    if not faults and got[field] != want[field]:
                        report.mismatch(f"{where}: got {got[field]!r}, want {want[field]!r}")
                    elif faults and got[field] == want[field]:
                        report.mismatch(f"{where}: reads right; known fault gone? "
                                        f"{faults[0].what}")
                    elif faults:
                        seen.setdefault(faults[0], []).append(where)
            print(f"{reader} {version}: the new fields of {len(contacts)} contacts compared")
    for fault in FIELD_FAULTS:
        where = seen.get(fault, [])
        print(f"known fault of {fault.reader}: {fault.what}: {len(where)} fields")
        if not where:
            report.mismatch(f"known fault of {fault.reader} shows nowhere: {fault.what}")


# ---- the check ----

class Report:
    def __init__(self):
        self.mismatches, self.lines = [], []
        self.seen = {}  # fault -> where it showed

    def mismatch(self, text):
        self.mismatches.append(text)


def check(reader, version, name, contacts, expected, report):
    """Compares what a reader read (a list, None for a contact it left out)
    with the sheet's contacts, in order."""
    checked = wrong = 0
    if len(contacts) != len(expected):
        report.mismatch(f"{reader} {version} {name}: {len(contacts)} contacts read, "
                        f"{len(expected)} written")
    for index, (got, want) in enumerate(zip(contacts, expected)):
        where = f"{reader} {version} {name} contact {index + 1}"
        if got is None:
            report.mismatch(f"{where}: not read")
            wrong += 1
            continue
        got = {field: line_breaks(version, field, value) for field, value in got.items()}
        for field in FIELDS:
            if field not in got or field not in want:
                continue
            checked += 1
            faults = [f for f in KNOWN_FAULTS if f.applies(reader, version, field, want[field])]
            if not faults:
                if got[field] != want[field]:
                    report.mismatch(f"{where} {field}: got {got[field]!r}, want {want[field]!r}")
                    wrong += 1
            elif got[field] == want[field]:
                report.mismatch(f"{where} {field}: reads right; known fault gone? "
                                + "; ".join(f.what for f in faults))
                wrong += 1
            elif len(faults) == 1 and faults[0].gives and got[field] != faults[0].gives(want[field]):
                report.mismatch(f"{where} {field}: got {got[field]!r}, want {want[field]!r}, and "
                                f"the known fault ({faults[0].what}) gives something else")
                wrong += 1
            else:
                for f in faults:
                    report.seen.setdefault(f, []).append(f"{where} {field}")
    return checked, wrong


def main():
    xls2vcf, kcontacts_dump, eds_dump, fixtures, workdir, kcontacts_fields, eds_fields = \
        sys.argv[1:8]
    khard = shutil.which("khard")
    missing = [p for p in (kcontacts_dump, eds_dump, kcontacts_fields, eds_fields)
               if not os.path.exists(p)]
    if khard is None:
        missing.append("khard")
    if missing:
        sys.exit(f"missing: {', '.join(missing)} (scripts/bootstrap installs khard and Radicale; "
                 "the address_book_readers target builds the others)")
    os.makedirs(workdir, exist_ok=True)
    report = Report()
    tally = {}  # (reader, version) -> [contacts, fields checked, wrong]

    def record(reader, version, name, contacts, expected):
        checked, wrong = check(reader, version, name, contacts, expected, report)
        counts = tally.setdefault((reader, version), [0, 0, 0, 0])
        counts[0] += len(expected)
        counts[1] += sum(c is not None for c in contacts)
        counts[2] += checked
        counts[3] += wrong

    expected = {}
    written = {}  # (name, version) -> (cards, uids)
    for name in LISTS:
        book = os.path.join(fixtures, name + ".xls")
        expected[name] = expected_contacts(xls2vcf, book, PAIRS[name])
        first_uids = None
        for version in VERSIONS:
            card = os.path.join(workdir, f"{name}-{version}.vcf")
            command = [xls2vcf, "convert", book, "-o", card, "--vcard", version]
            for field, title in PAIRS[name]:
                command += ["--pair", f"{field}={title}"]
            run(command)
            cards = split_cards(card)
            uids = check_uids(name, version, cards, report)
            if first_uids is None:
                first_uids = uids
            elif uids != first_uids:
                report.mismatch(f"{name} {version}: the UIDs differ from those of {VERSIONS[0]}")
            written[name, version] = (cards, uids)
            want = [dict(c) for c in expected[name]]
            for contact, uid in zip(want, uids):
                contact["uid"] = uid
            for reader, read in (("xls2vcf", lambda p: read_ours(xls2vcf, p)),
                                 ("KDE", lambda p: read_dump(kcontacts_dump, p)),
                                 ("Evolution", lambda p: read_dump(eds_dump, p)),
                                 ("vobject", read_vobject)):
                record(reader, version, name, read(card), want)

    server = Radicale(workdir)
    try:
        for version in SERVER_VERSIONS:
            books = {name: written[name, version] for name in LISTS}
            by_khard = read_khard(khard, workdir, books, report, version)
            for name in LISTS:
                cards, uids = written[name, version]
                want = [dict(c, uid=uid) for c, uid in zip(expected[name], uids)]
                record("khard", version, name, by_khard[name], want)
                served = store_in_radicale(server, name, version, cards, report)
                for reader, contacts in read_served(served, workdir, name, version,
                                                    {"KDE": kcontacts_dump,
                                                     "Evolution": eds_dump}).items():
                    record(reader, version, name, contacts, want)
    finally:
        server.stop()

    check_new_fields(xls2vcf, kcontacts_fields, eds_fields, khard, workdir, report)

    for (reader, version), (contacts, read, checked, wrong) in tally.items():
        print(f"{reader} {version}: {read} of {contacts} contacts read, {checked} fields "
              f"checked, {wrong} wrong")
    for fault in KNOWN_FAULTS:
        where = report.seen.get(fault, [])
        print(f"known fault of {fault.reader}: {fault.what}: {len(where)} fields")
        for text in where:
            print("   ", text)
        if not where:
            report.mismatch(f"known fault of {fault.reader} shows nowhere: {fault.what}")
    for text in report.mismatches:
        print("MISMATCH:", text)
    print(f"{len(report.mismatches)} mismatches")
    sys.exit(1 if report.mismatches else 0)


if __name__ == "__main__":
    main()
