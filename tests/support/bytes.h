#pragma once
// Byte strings written as numbers, for printer codes and control bytes.
#include <initializer_list>
#include <string>

namespace tvx::test {

inline std::string B(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(static_cast<char>(x));
  return s;
}

inline std::string Rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }

}  // namespace tvx::test
