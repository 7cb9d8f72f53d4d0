// Writes the first sheet of a workbook as CSV, as the npm xlsx package
// reads it: the anchor bench/compare-xlsx-route times beside the others.
//
//   node first-sheet-csv.js BOOK OUT.csv
const XLSX = require("xlsx");

const [book, out] = process.argv.slice(2);
if (!book || !out) {
  console.error("usage: first-sheet-csv.js BOOK OUT.csv");
  process.exit(2);
}
const wb = XLSX.readFile(book, { dense: true });
XLSX.writeFile(wb, out, { bookType: "csv", sheet: wb.SheetNames[0] });
