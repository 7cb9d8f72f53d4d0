// The columns a conversion reads: those its pairs and type columns name.
// `xls2vcf convert` imports only these below the header row
// (gridio/ImportColumns.h), the rest of the sheet being of no use to it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/BatchConversion.h"
#include "gridio/CellGrid.h"
#include "gridio/ImportColumns.h"

namespace tabulon {

// With the header row (`headerRow`, from 1) in `grid`: the grid columns
// the request's pairs and type columns name, true at each one's index.
// A column is named as the conversion will name it (the window's column
// item that FindColumnItem finds, the column GridColumnOf finds; both when
// they differ). Nothing when one of them names no column (the conversion
// will then stop there, with every column read to say why) or when the
// request brings a saved pairing, whose pairs are found among all the
// headers: then every column is needed.
std::optional<std::vector<bool>> ConversionColumns(const TCellGrid& grid, const TConversionRequest& request,
                                                   int32_t headerRow);

// The columns for an import ahead of `request`: the rows up to its header
// row whole, then only those ConversionColumns names. The request is read
// when the header row is in the grid: it must outlive the import.
TImportColumns ConversionImportColumns(const TConversionRequest& request);

}  // namespace tabulon
