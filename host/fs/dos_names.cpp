/*
 * Turns the host names of a directory into 8.3 names and matches such names against DOS wildcards.
 * AssignShortNames hands out names in three rounds, plain names, remembered aliases, then new
 * ones, and each round claims its names in one shared set, so an earlier round wins. Lengths are
 * counted on CP437 text, where one byte is one character. Nothing is kept here between calls; the
 * caller holds the alias map.
 */
#include "host/fs/dos_names.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <set>

#include "ui/cp437.h"

namespace tvx::host {
namespace {

// The unsigned cast matters: accented CP437 letters lie above 127 and, as negative chars, would
// fail the test against 33.
bool IsNameChar(char c) {
  auto b = static_cast<uint8_t>(c);
  if (b < 33 || b == 127) return false;
  static constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";
  return kForbidden.find(c) == std::string_view::npos;
}

// The alias basis of a host name: name part and extension of at most 3
// characters, upper case, invalid characters as "_", blanks and leading
// dots removed (as long-name file systems do).
void AliasBasis(std::string_view cp437, std::string& base, std::string& ext) {
  std::string s;
  for (char c : cp437)
    if (c != ' ') s += c;
  // Without this ".bashrc" would be all extension; now it gives the basis BASHRC.
  size_t lead = s.find_first_not_of('.');
  s = lead == std::string::npos ? std::string() : s.substr(lead);
  // The last dot splits the name and clean drops earlier ones: "a.tar.gz" gives ATAR and GZ.
  size_t dot = s.rfind('.');
  std::string namePart = dot == std::string::npos ? s : s.substr(0, dot);
  std::string extPart = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  auto clean = [](std::string_view in, size_t max) {
    std::string out;
    for (char c : in) {
      if (c == '.') continue;
      out += IsNameChar(c) ? c : '_';
      if (out.size() == max) break;
    }
    return UpperDosName(out);
  };
  base = clean(namePart, 8);
  ext = clean(extPart, 3);
  // A name of only dots and blanks still needs a character before the "~".
  if (base.empty()) base = "_";
}

// Fills one field of a FCB-style pattern: characters as given, "*" turns
// the rest of the field into "?".
std::string PatternField(std::string_view part, size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += c;
  }
  out.append(width - out.size(), ' ');
  return out;
}

std::string NameField(std::string_view name, size_t width) {
  std::string out(name.substr(0, std::min(name.size(), width)));
  out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

std::string UpperDosName(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp437ToUpper(c);
  return out;
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool IsShortName(std::string_view name) {
  // A second dot lands in the extension, where IsNameChar refuses it.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsNameChar) && std::all_of(ext.begin(), ext.end(), IsNameChar);
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& hostNames,
                                          std::map<std::string, std::string>& aliases) {
  // Indexes are sorted, not names, so the result keeps the caller's order while claims do not
  // depend on it: of "Readme" and "README" the latter sorts first and keeps README, the other
  // becomes README~1.
  std::vector<size_t> order(hostNames.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

  std::vector<std::string> result(hostNames.size());
  std::set<std::string> taken;
  std::vector<size_t> needAlias;
  for (size_t i : order) {
    std::string upper = UpperDosName(Utf8ToCp437(hostNames[i]));
    if (IsShortName(upper) && taken.insert(upper).second)
      result[i] = upper;
    else
      needAlias.push_back(i);
  }
  // Aliases given before keep their number while no plain name took it.
  std::vector<size_t> fresh;
  for (size_t i : needAlias) {
    auto it = aliases.find(hostNames[i]);
    if (it != aliases.end() && taken.insert(it->second).second)
      result[i] = it->second;
    else
      fresh.push_back(i);
  }
  for (size_t i : fresh) {
    std::string base, ext;
    AliasBasis(Utf8ToCp437(hostNames[i]), base, ext);
    // The basis gives way to the number: MYLONGLE becomes MYLONG~1, then MYLON~10. The limit keeps
    // the tail at 7 characters, leaving at least one of the basis.
    for (int n = 1; n < 1000000; ++n) {
      std::string tail = "~" + std::to_string(n);
      std::string candidate = base.substr(0, 8 - tail.size()) + tail + (ext.empty() ? "" : "." + ext);
      if (taken.insert(candidate).second) {
        result[i] = candidate;
        break;
      }
    }
  }
  // Rebuilding the map frees the aliases of names that are gone.
  std::map<std::string, std::string> kept;
  for (size_t i : needAlias) kept[hostNames[i]] = result[i];
  aliases = std::move(kept);
  return result;
}

bool MatchesSpec(std::string_view spec, std::string_view dosName) {
  std::string upperSpec = UpperDosName(spec);
  std::string upperName = UpperDosName(dosName);
  size_t sdot = upperSpec.find('.');
  size_t ndot = upperName.find('.');
  std::string pattern = PatternField(std::string_view(upperSpec).substr(0, sdot), 8) +
                        PatternField(sdot == std::string::npos ? "" : std::string_view(upperSpec).substr(sdot + 1), 3);
  std::string name = NameField(std::string_view(upperName).substr(0, ndot), 8) +
                     NameField(ndot == std::string::npos ? "" : std::string_view(upperName).substr(ndot + 1), 3);
  // Both strings are 11 characters. "*" becomes 8 "?" and 3 blanks, so it matches README but not
  // README.TXT.
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

}  // namespace tvx::host
