// Runs the built xls2vcf: its read and write subcommands, their exit codes
// and their help.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// exitCode is -1 when the process did not exit normally.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Single-quotes an argument for the shell; each ' inside becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

using tabulon::test::Slurp;

class Xls2vcf : public tabulon::test::TempFolder {
 protected:
  // Runs the built binary through the shell; standard output is read from the popen pipe, and
  // standard error is sent to a file in the test folder and read after pclose.
  ToolRun Tool(const std::vector<std::string>& args) {
    std::string command = Quote(std::string(TABULON_BIN_DIR) + "/xls2vcf");
    for (const auto& arg : args) command += " " + Quote(arg);
    const fs::path err = FDir / "stderr.txt";
    command += " 2>" + Quote(err.string());
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, at end of output.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // pclose waits for the process and returns its wait status, which WIFEXITED and WEXITSTATUS
    // decode.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, Slurp(err)};
  }
};

TEST_F(Xls2vcf, HelpExitsZero) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"read", "--help"}, {"write", "--help"}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.exitCode, 0) << args[0];
    EXPECT_NE(run.out.find("Usage"), std::string::npos) << run.out;
  }
  // The top-level help names the write subcommand, and write's help its --output option.
  EXPECT_NE(Tool({"--help"}).out.find("write"), std::string::npos);
  EXPECT_NE(Tool({"write", "--help"}).out.find("--output"), std::string::npos);
}

TEST_F(Xls2vcf, UsageErrorsExitTwo) {
  // Exit 2 for: no subcommand, read or write without a file, an unknown option, an extra argument
  // and an unknown subcommand.
  const std::string card = File("c.json", "{}");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"read"}, {"write"}, {"write", card, "--bogus"}, {"read", "a", "b"}, {"nosuch"}})
    EXPECT_EQ(Tool(args).exitCode, 2) << (args.empty() ? "" : args[0]);
}

TEST_F(Xls2vcf, ErrorsExitOneWithTheMessage) {
  // Month 13: the read fails on the date.
  const std::string bday = File("bad.vcf", "BEGIN:VCARD\r\nBDAY:19801315\r\nEND:VCARD\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"read", (FDir / "missing.vcf").string()}, "Cannot open file"},
      {{"read", bday}, "Invalid date \"19801315\""},
      {{"write", (FDir / "missing.json").string()}, "Cannot open file"},
      {{"write", File("a.json", "{\"vContacts\": [")}, "Malformed JSON"},
      {{"write", File("b.json", "{\"vContacts\": [{\"FirstName\": 5}]}")},
       "vContacts[0].FirstName: expected a string"},
      {{"write", File("c.json", "{\"vContacts\": [{\"Emails\": [{\"EmailType\": \"ftMars\"}]}]}")},
       "vContacts[0].Emails[0].EmailType: unknown value \"ftMars\""},
      {{"write", File("d.json", "{\"vContacts\": [{\"PhoneNumbers\": [{\"PhoneType\": \"ptCell\"}]}]}")},
       "vContacts[0].PhoneNumbers[0].PhoneType: expected an array"},
      {{"write", File("e.json", "{\"vContacts\": [{\"BirthDay\": \"1980-02-30\"}]}")},
       "vContacts[0].BirthDay: invalid date-time"},
      {{"write", File("f.json", "{\"vContacts\": [{\"Updated\": \"2020-12-26 20:39:28\"}]}")},
       "vContacts[0].Updated: invalid date-time"},
      {{"write", File("g.json", "{\"vContacts\": [{\"Photo\": \"eHh4\"}]}")}, "not an image"},
      {{"write", File("h.json", "{\"vContacts\": [{\"Photo\": \"!!!!\"}]}")}, "invalid base64"},
      {{"write", File("i.json", "{\"vContacts\": {}}")}, "vContacts: expected an array"},
      {{"write", File("j.json", "[]")}, "expected an object"},
      {{"write", File("k.json", "{}"), "-o", (FDir / "no" / "dir" / "out.vcf").string()},
       "Cannot create file"},
  };
  // Each case must exit 1 with its message somewhere in standard error; every case has a second
  // argument for the failure text.
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[1] << ": " << run.err;
  }
}

// A contact that sets every field the round trip checks, plus UnknownKey, which write must pass
// over without failing.
json Contact(const std::string& version) {
  return json::parse(R"({
    "vCardVersion": ")" + version + R"(",
    "FirstName": "Zoé", "LastName": "Müller", "MiddleName": "Ж", "NamePrefix": "Dr",
    "FullName": "Zoé Müller", "Company": "Acme, Inc", "JobTitle": "Chef", "NickName": "Zo",
    "Profession": "Cook", "WebsiteURL": "https://example.org", "Source": "src", "ID": "42",
    "BirthDay": "1980-01-15", "Updated": "2020-12-26T20:39:28",
    "Categories": ["Friends", "Old school"], "Note": ["a", "b"],
    "GeoLocation": {"Latitude": 48.8566, "Longitude": 2.3522},
    "Emails": [{"EmailAddress": "zoe@example.org", "EmailType": "ftWork", "Preferred": true}],
    "PhoneNumbers": [{"PhoneNumber": "+33 6", "PhoneType": ["ptCell", "ptVoice"], "Preferred": true}],
    "Addresses": [{"Street": "Rue de l'Église", "City": "Orléans", "PostCode": "45000",
                   "Country": "Россия", "AddressType": "ftHome", "MailingLabel": ["x", "y"]}],
    "SocialProfile": [{"Service": "chat", "User": "zoe", "URI": "https://chat/zoe"}],
    "PhotoType": "itGIF",
    "Photo": "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
    "UnknownKey": {"ignored": true}
  })");
}

TEST_F(Xls2vcf, WriteThenReadRoundTripsInEveryVersion) {
  for (const std::string version : {"vv21", "vv30", "vv40"}) {
    const json input = {{"ProdID", "-//Tabulon//EN"}, {"vContacts", {Contact(version)}}};
    const std::string in = File("in.json", input.dump());
    const std::string vcf = (FDir / "out.vcf").string();
    // Written once to a file and once to standard output; the two must match byte for byte.
    ASSERT_EQ(Tool({"write", in, "-o", vcf}).exitCode, 0);
    const ToolRun toStdout = Tool({"write", in});
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, Slurp(vcf));

    const ToolRun read = Tool({"read", vcf});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const json output = json::parse(read.out);
    // The top-level ProdID reads back empty, while the contact itself carries the input's ProdID.
    EXPECT_EQ(output["ProdID"], "");
    ASSERT_EQ(output["vContacts"].size(), 1u);
    const json& c = output["vContacts"][0];
    const json& want = input["vContacts"][0];
    for (const char* key : {"vCardVersion", "FirstName", "LastName", "MiddleName", "NamePrefix", "FullName",
                            "Company", "JobTitle", "NickName", "Profession", "WebsiteURL", "Source", "ID",
                            "Updated", "Categories", "Note", "GeoLocation", "Emails", "SocialProfile",
                            "Photo"})
      EXPECT_EQ(c[key], want[key]) << version << " " << key;
    EXPECT_EQ(c["ProdID"], "-//Tabulon//EN");
    // BirthDay has no time in the input and reads back with midnight added.
    EXPECT_EQ(c["BirthDay"], "1980-01-15T00:00:00");
    EXPECT_EQ(c["PhotoType"], "itPNG") << "the image's kind wins over PhotoType";
    // The phone types come back in the reader's order, ptVoice before ptCell, the reverse of the
    // input.
    EXPECT_EQ(c["PhoneNumbers"][0]["PhoneType"], json({"ptVoice", "ptCell"}));
    EXPECT_EQ(c["PhoneNumbers"][0]["Preferred"], true);
    for (const char* key : {"Street", "City", "PostCode", "Country", "AddressType", "MailingLabel"})
      EXPECT_EQ(c["Addresses"][0][key], want["Addresses"][0][key]) << version << " " << key;
  }
}

TEST_F(Xls2vcf, ReadShowsEmptyPhotoAndDatesAsNull) {
  // The card has no photo and no BDAY, but a REV in basic format with Z.
  const std::string vcf = File("a.vcf", "BEGIN:VCARD\r\nFN:a\r\nREV:20201226T203928Z\r\nEND:VCARD\r\n");
  const ToolRun run = Tool({"read", vcf});
  ASSERT_EQ(run.exitCode, 0);
  const json c = json::parse(run.out)["vContacts"][0];
  EXPECT_TRUE(c["Photo"].is_null());
  EXPECT_TRUE(c["BirthDay"].is_null());
  EXPECT_EQ(c["Updated"], "2020-12-26T20:39:28");
  // With no photo the encoding still reads as feInternalBase64 and PhotoStr as empty.
  EXPECT_EQ(c["PhotoEncoding"], "feInternalBase64");
  EXPECT_EQ(c["PhotoStr"], "");
}

// Before 30 December 1899 a time of day a second before midnight stays on
// its own day.
TEST_F(Xls2vcf, ReadShowsDatesBefore1900) {
  const std::string vcf =
      File("old.vcf", "BEGIN:VCARD\r\nREV:1899-12-29T23:59:59Z\r\nBDAY:18000101\r\nEND:VCARD\r\n");
  const ToolRun run = Tool({"read", vcf});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json c = json::parse(run.out)["vContacts"][0];
  // Both times are read without shifting the day.
  EXPECT_EQ(c["Updated"], "1899-12-29T23:59:59");
  EXPECT_EQ(c["BirthDay"], "1800-01-01T00:00:00");
}

TEST_F(Xls2vcf, LoneSurrogateLeavesAsReplacementCharacter) {
  // FF FE marks UTF-16 little-endian; each unit below is written low byte first.
  std::string utf16 = "\xFF\xFE";
  // 0xD800 is a high surrogate with no low surrogate after it.
  for (char16_t ch : std::u16string(u"BEGIN:VCARD\r\nFN:a") + char16_t(0xD800) + u"b\r\nEND:VCARD\r\n") {
    utf16 += static_cast<char>(ch & 0xFF);
    utf16 += static_cast<char>(ch >> 8);
  }
  const ToolRun run = Tool({"read", File("u.vcf", utf16)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["vContacts"][0]["FullName"], "a\xEF\xBF\xBD" "b");
}

TEST_F(Xls2vcf, AbsentKeysKeepTheDefaults) {
  // A contact holding only a null Updated still writes.
  const ToolRun run = Tool({"write", File("min.json", R"({"vContacts": [{"Updated": null}]})")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Only the 43 characters up to "REV:" are compared: 13 + 13 + 8 + 5 + 4, which are VERSION 3.0,
  // an empty N and an empty FN.
  EXPECT_EQ(run.out.substr(0, 43), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nREV:");
}

}  // namespace
