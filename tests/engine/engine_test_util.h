#pragma once
// Settings and byte helpers shared by the engine tests.
#include <initializer_list>
#include <string>

#include "settings/settings_record.h"

namespace tvx::test {

// The record of a fresh start.
inline SettingsRecord DefaultSettings() { return DefaultSettingsRecord(); }

inline std::string B(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(static_cast<char>(x));
  return s;
}

inline std::string Rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }

}  // namespace tvx::test
