// The failures of the drawing records, with their message texts.
#pragma once

namespace tabulon {

namespace EscherMessages {
inline constexpr char LoadError[] = "Error loading Escher record";
inline constexpr char LogicalError[] = "Zylcore: Logical Error";
inline constexpr char DuplicatedBStore[] = "Error loading Escher record. Duplicated BStore";
inline constexpr char DuplicatedDgg[] = "Error loading Escher record. Duplicated Dgg";
inline constexpr char DuplicatedDg[] = "Error loading Escher record. Duplicated Dg";
inline constexpr char DuplicatedSolver[] =
    "Error loading Escher record. Duplicated Solver container";
// "usupported" is the system's own spelling of this message.
inline constexpr char UnsupportedDrawingRecord[] = "The file has an usupported drawing record";
inline constexpr char IndexOutOfRange[] = "Index out of range";
inline constexpr char ProcessingError[] = "Error processing Escher record";
}  // namespace EscherMessages

// Raises the reader's exception with one of the texts above.
[[noreturn]] void FailEscher(const char* message);

}  // namespace tabulon
