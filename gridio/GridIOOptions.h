// What the grid import carries over from a sheet besides its texts.
#pragma once

namespace tabulon {

struct TGridIOOptions {
  // On: each cell gets the text the spreadsheet shows. Off: numbers,
  // dates and times are written as typed values.
  bool ImportCellFormats = true;
  // Default and individual column widths and row heights.
  bool ImportCellSizes = true;
  // The grid's cells are cleared before the import.
  bool ImportClearCells = true;
  // Pictures on the sheet are placed into the grid.
  bool ImportImages = true;
  // The grid's print orientation follows the sheet's page setup.
  bool ImportPrintOptions = true;
  // Fonts, colours, alignment, rotation, row colours, comments and row
  // outlines.
  bool ImportCellProperties = false;
  // Only with ImportCellProperties: a formula cell shows its formula.
  bool ImportFormulas = true;
  // Each cell's read-only flag follows its format's Locked flag.
  bool ImportLockedCellsAsReadonly = false;
  // For a grid of several sheets; this import fills one grid.
  bool ImportActiveSheet = false;

  // Copies ImportCellProperties, ImportCellFormats, ImportCellSizes,
  // ImportImages, ImportClearCells, ImportPrintOptions and
  // ImportActiveSheet, and nothing else: ImportFormulas and
  // ImportLockedCellsAsReadonly keep their values, as the component has
  // always done when its options were set from others.
  void Assign(const TGridIOOptions& source) {
    ImportCellProperties = source.ImportCellProperties;
    ImportCellFormats = source.ImportCellFormats;
    ImportCellSizes = source.ImportCellSizes;
    ImportImages = source.ImportImages;
    ImportClearCells = source.ImportClearCells;
    ImportPrintOptions = source.ImportPrintOptions;
    ImportActiveSheet = source.ImportActiveSheet;
  }
};

}  // namespace tabulon
