// The list an export leaves in a folder of the files it wrote there, so
// that the next export into the same folder knows which files are its own:
// those it may replace or delete. Any other file is the user's and is
// never touched.
//
// It is JSON a user can read:
//   {"written by": "tabulon", "version": 1,
//    "files": [{"name": "Anna Smith.vcf", "uid": "…"},
//              {"name": "contacts-001.vcf", "contacts": 500}]}
// Read back it is hostile input like any file: a list too large, JSON that
// is not well-formed or of another shape gives a problem and no files (so
// nothing is replaced or deleted), and an entry whose name is not a plain
// card-file name of the folder (a separator, "..", a hidden or device
// name, another extension) is left out with a problem of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// The name of the list in a folder of one card per contact.
inline constexpr std::string_view kWrittenListName = "written-by-tabulon.json";
// The list of the files of a split export named after `stem` (its name
// tells which export of a folder it belongs to): "contacts" gives
// "contacts-written-by-tabulon.json".
std::string SplitWrittenListName(std::string_view stem);

// Lists larger than this are not read: more than a list of a million
// contacts takes.
inline constexpr int64_t kMaxWrittenListBytes = int64_t{256} << 20;
// Nor lists of more entries than this (a sheet has at most 1,048,575 rows).
inline constexpr size_t kMaxWrittenListEntries = size_t{1} << 20;

struct TWrittenFile {
  std::string Name;      // a plain file name of the folder, UTF-8
  std::string Uid;       // the contact's UID, for a file of one contact
  int64_t Contacts = 0;  // how many contacts a file of several holds
};

struct TWrittenList {
  // False when there was no list (a first export into the folder).
  bool Found = false;
  std::vector<TWrittenFile> Files;
  // What was wrong with the list, one message each, in UTF-8. A list that
  // can't be read at all gives one problem and no files.
  std::vector<std::string> Problems;
};

// Reads the list at `path`. A symbolic link or anything but a plain file is
// not read (a problem). Never throws for what the file holds.
TWrittenList ReadWrittenList(const std::string& path);

// The JSON text of the list of `files`.
std::string WrittenListJson(const std::vector<TWrittenFile>& files);

}  // namespace tabulon
