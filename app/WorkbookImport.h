// What the window needs of its import component: one call that writes a
// sheet of a file into the grid the component is bound to, the choices
// that say which sheet and how a text file is read, and what the last
// import found (the file's sheets, the encoding and delimiter of a text
// file), so that the user can choose again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gridio/ImportColumns.h"

namespace tabulon {

// Told after each imported row: rows done so far, rows in all.
using TImportProgress = std::function<void(int done, int total)>;

// Which sheet an import takes: by name (in any letter case) when one is
// given, else by number (from 1), else the first.
struct TSheetChoice {
  std::optional<int32_t> Number;
  std::optional<std::u16string> Name;
};

// How a delimited text file is read: an encoding name ("UTF-8",
// "Windows-1251"...) and a delimiter, each guessed from the file when left
// empty (0).
struct TTextChoice {
  std::string Encoding;
  char16_t Delimiter = 0;
};

// How the last text file was read, and whether each was guessed (else it
// came from the choice).
struct TTextReading {
  std::string Encoding;
  bool EncodingGuessed = true;
  char16_t Delimiter = u',';
  bool DelimiterGuessed = true;
};

// What the last successful import read.
struct TImportedFile {
  std::vector<std::u16string> SheetNames;  // in the file's order
  int32_t Sheet = 0;                        // the one imported, from 1
  std::optional<TTextReading> Text;         // set for delimited text only
  std::vector<std::string> Warnings;        // sentences for the user (replaced characters...)
};

class TWorkbookImport {
 public:
  virtual ~TWorkbookImport() = default;
  // Writes the chosen sheet of the file `fileName` (UTF-8) into the bound
  // grid, sized to the sheet's used area. Throws the system's exception,
  // carrying its message, when the file can't be read.
  virtual void XLSImport(const std::string& fileName) = 0;
  virtual void SetOnProgress(TImportProgress handler) = 0;

  // The choices the next imports take (the first sheet, guessed reading by
  // default).
  virtual void SetSheetChoice(TSheetChoice sheet) = 0;
  virtual void SetTextChoice(TTextChoice text) = 0;
  // Which columns the next imports write below their first rows, for a
  // caller that reads only some of them (gridio/ImportColumns.h). An
  // import may write more than asked: by default it writes every column.
  virtual void SetImportColumns(TImportColumns columns) { (void)columns; }
  // Whether the next imports may read a sheet's cells on a thread of their
  // own, rows ahead of the grid (gridio/RowsAhead.h); by default not.
  virtual void SetReadAhead(bool on) { (void)on; }
  // What the last successful import read; empty before the first.
  virtual const TImportedFile& Imported() const = 0;
};

}  // namespace tabulon
