// Expected interchanges in the tests are written as lists of segment lines in
// parts (a header that documents share, their items, their summary); Concat
// puts the parts one after another.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
