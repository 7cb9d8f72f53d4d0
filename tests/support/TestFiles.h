// Small helpers the tests of several libraries share: where the fixture
// workbooks are, and the message a call fails with.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tabulon::test {

// A workbook of tests/fixtures/workbooks (written by make-workbooks).
inline std::string FixtureWorkbook(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/workbooks/" + name;
}

// The message of the exception `call` raises, or "" when it succeeds.
inline std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace tabulon::test
