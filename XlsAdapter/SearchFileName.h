// Where OpenFileAndSearch finds a workbook named by the user or a program.
#pragma once

#include <string>

namespace tabulon {

// The file `FileName` names, as a path to open:
// - an absolute name (beginning with "/") as it is;
// - else, when `BasePathToOpen` is not blank, that folder's file;
// - else the file of that name in the running program's folder.
// Fails with "Can't find the file "%s"" (the name tried, or the bare name
// when the program's folder does not have it) when the file does not
// exist there. A folder is not a file.
std::string SearchFileName(const std::string& BasePathToOpen, const std::string& FileName);

}  // namespace tabulon
