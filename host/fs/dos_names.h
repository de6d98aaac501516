#pragma once
// DOS 8.3 names for host names: which host names keep their own (upper-cased)
// name, the ~N aliases for the rest, and DOS wildcard matching. Names here
// are CP437 bytes, upper-cased as DOS does (Cp437ToUpper: café is CAFÉ).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::host {

std::string UpperDosName(std::string_view text);

// True for a valid 8.3 name: 1 to 8 name characters, optionally a dot and 1
// to 3 extension characters, none of them a blank, control character or one
// of "*+,./:;<=>?[\]|.
bool IsShortName(std::string_view cp437);

// The DOS names of one directory's host names (UTF-8, given in any order;
// result in the same order). A name that is a valid 8.3 name once converted
// and upper-cased keeps it unless a name earlier in byte order claimed it
// already; every other name gets an alias BASIS~N.EXT. `aliases` maps host
// names to the aliases they were given before: those are kept while free,
// so an alias stays the same as long as its file exists; the map is updated
// to hold exactly the aliases of this listing.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& hostNames,
                                          std::map<std::string, std::string>& aliases);

// True when a DOS name matches a specification with * and ? the way DOS
// does: name and extension are matched as separate fields, "*" fills the
// rest of its field with "?", and "?" also matches the blank past a name's
// end. A specification without a dot matches names without an extension.
bool MatchesSpec(std::string_view spec, std::string_view dosName);

bool HasWildcards(std::string_view name);

}  // namespace tvx::host
