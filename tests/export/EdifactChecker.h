// Strict EDIFACT syntax checker for tests: service characters from UNA (or the
// defaults), release characters, the repertoire declared in UNB after release,
// segment tags, UNT = segments UNH..UNT with matching reference, UNZ = number of
// messages with the UNB reference. Use from any test folder:
//   #include "export/EdifactChecker.h"   (tests/ is on the include path)
#pragma once

#include <string>
#include <vector>

// All syntax faults of an interchange (file bytes); empty when it is valid.
// Line breaks are accepted only directly after a segment terminator.
std::vector<std::string> CheckEdifact(const std::string& interchange);

// The segments of an interchange as written (terminators and line breaks
// removed, release characters kept), UNA excluded.
std::vector<std::string> EdifactSegments(const std::string& interchange);

// gtest helper: EXPECT_TRUE(EdifactValid(text)) prints every fault.
#include <gtest/gtest.h>
inline ::testing::AssertionResult EdifactValid(const std::string& interchange) {
  std::vector<std::string> faults = CheckEdifact(interchange);
  if (faults.empty()) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  for (const auto& f : faults) r << f << "\n";
  return r;
}
