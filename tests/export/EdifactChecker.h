// The EDIFACT syntax check for tests, with a gtest helper. Use from any test folder:
//   #include "export/EdifactChecker.h"   (tests/ is on the include path)
#pragma once

#include "export/EdifactSyntax.h"

// gtest helper: EXPECT_TRUE(EdifactValid(text)) prints every fault.
#include <gtest/gtest.h>
inline ::testing::AssertionResult EdifactValid(const std::string& interchange,
                                               const EdifactCheckOptions& options = {}) {
  std::vector<std::string> faults = CheckEdifact(interchange, options);
  if (faults.empty()) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  for (const auto& f : faults) r << f << "\n";
  return r;
}
