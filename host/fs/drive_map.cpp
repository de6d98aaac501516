/*
 * Maps DOS paths to host paths and back through a table of drive letters, each rooted at a host
 * directory. Resolve walks a path part by part with Lookup, which searches the listing that List
 * caches per directory until its modification time changes. Current directories are stored as host
 * names, so they do not depend on aliases, and CurrentDirOf translates them when asked. Entry
 * pointers point into the cache and go stale once their directory is read again or dropped.
 */
#include "host/fs/drive_map.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/fs/dos_names.h"
#include "host/fs/io_errors.h"
#include "ui/cp437.h"

namespace tvx::host {
namespace {

char UpperLetter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

bool IsLetter(char c) {
  c = UpperLetter(c);
  return c >= 'A' && c <= 'Z';
}

// A lone "/" stays. IsBelow expects its prefix without a slash at the end.
std::string TrimTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Mount tables escape blanks and the like as \ooo.
std::string UnescapeMountPath(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    // Three digits must follow the backslash, else it is copied as it is. "\040" gives 0*64 + 4*8
    // + 0 = 32, a blank.
    if (in[i] == '\\' && i + 3 < in.size() && std::isdigit(static_cast<unsigned char>(in[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(in[i + 2])) && std::isdigit(static_cast<unsigned char>(in[i + 3]))) {
      out += static_cast<char>((in[i + 1] - '0') * 64 + (in[i + 2] - '0') * 8 + (in[i + 3] - '0'));
      i += 3;
    } else {
      out += in[i];
    }
  }
  return out;
}

// The "/" after the prefix is required, so "/srv/docs2" is not below "/srv/docs"; neither is a
// path below itself.
bool IsBelow(const std::string& path, const std::string& prefix) {
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

// The host components of an absolute path below a root ("" root parts skipped).
bool ComponentsBelow(const std::string& path, const std::string& root, std::vector<std::string>& out) {
  out.clear();
  std::string rest;
  // "/" needs its own case because it already ends in the slash IsBelow looks for after the
  // prefix. A path equal to the root succeeds with no components; false also leaves the list
  // empty.
  if (root == "/") {
    if (path.empty() || path[0] != '/') return false;
    rest = path.substr(1);
  } else if (path == root) {
    return true;
  } else if (IsBelow(path, root)) {
    rest = path.substr(root.size() + 1);
  } else {
    return false;
  }
  std::stringstream ss(rest);
  std::string part;
  while (std::getline(ss, part, '/'))
    if (!part.empty()) out.push_back(part);
  return true;
}

}  // namespace

std::map<char, std::string> DriveMap::ParseSpec(std::string_view spec) {
  std::map<char, std::string> roots;
  std::stringstream ss{std::string(spec)};
  std::string item;
  while (std::getline(ss, item, ',')) {
    size_t eq = item.find('=');
    // Exactly one letter must stand before "=" and at least one character after it; other items
    // are skipped. For a letter given twice the later item wins.
    if (eq != 1 || !IsLetter(item[0]) || item.size() < 3) continue;
    char letter = UpperLetter(item[0]);
    roots[letter] = TrimTrailingSlashes(CanonicalHostPath(item.substr(2)));
  }
  return roots;
}

std::string DriveMap::SpecWarning(std::string_view spec) {
  std::string junk;
  std::stringstream ss{std::string(spec)};
  std::string item;
  while (std::getline(ss, item, ',')) {
    // This must accept the same items as ParseSpec, or the warning would not fit the drives in
    // use. Empty items, as from a doubled comma, are passed over silently.
    if (item.empty() || (item.find('=') == 1 && IsLetter(item[0]) && item.size() >= 3)) continue;
    junk += (junk.empty() ? "\"" : ", \"") + item + "\"";
  }
  if (junk.empty()) return {};
  // The ending follows FromEnvironment, which turns to the default map only when no item of the
  // specification is usable.
  return "TARVENIX_DRIVES: " + junk + " names no drive (write LETTER=DIRECTORY, such as C=/srv/docs)" +
         (ParseSpec(spec).empty() ? "; C: is the root directory and D: on the mounted volumes" : "; it is left out");
}

std::map<char, std::string> DriveMap::DefaultMap(const std::string& mountTable) {
  std::map<char, std::string> roots{{'C', "/"}};
  std::vector<std::string> volumes;
  std::stringstream ss(mountTable);
  std::string line;
  while (std::getline(ss, line)) {
    std::stringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) continue;
    mountPoint = TrimTrailingSlashes(UnescapeMountPath(mountPoint));
    // Only mounts strictly below these directories count; one on "/mnt" itself gets no letter.
    if (IsBelow(mountPoint, "/media") || IsBelow(mountPoint, "/run/media") || IsBelow(mountPoint, "/mnt"))
      volumes.push_back(mountPoint);
  }
  // Sorting makes the letters independent of the mount order, and a directory mounted on twice
  // gets one letter. "/media/a" and "/mnt/b" become D: and E:.
  std::sort(volumes.begin(), volumes.end());
  volumes.erase(std::unique(volumes.begin(), volumes.end()), volumes.end());
  char letter = 'D';
  for (const std::string& v : volumes) {
    // D to Z hold 23 volumes; further ones get no letter.
    if (letter > 'Z') break;
    roots[letter++] = v;
  }
  return roots;
}

std::unique_ptr<DriveMap> DriveMap::FromEnvironment() {
  std::map<char, std::string> roots;
  if (const char* spec = std::getenv("TARVENIX_DRIVES")) roots = ParseSpec(spec);
  // A specification without a usable item counts as none. If the mount table cannot be read, the
  // default map is C: alone.
  if (roots.empty()) {
    std::ifstream in("/proc/self/mounts");
    std::stringstream table;
    table << in.rdbuf();
    roots = DefaultMap(table.str());
  }
  return std::make_unique<DriveMap>(std::move(roots));
}

DriveMap::DriveMap(std::map<char, std::string> roots) : roots_(std::move(roots)) {
  // There must be at least one drive, since the next line takes the first as current.
  if (roots_.empty()) roots_['C'] = "/";
  current_ = roots_.begin()->first;
  std::string cwd = CurrentHostDirectory();
  size_t best = 0;
  for (const auto& [letter, root] : roots_) {
    std::vector<std::string> comps;
    // The longest root holding the working directory wins. With C=/ and D=/srv/docs, starting in
    // /srv/docs/a selects D: with "a" as its current directory.
    if (!cwd.empty() && ComponentsBelow(cwd, root, comps) && (best == 0 || root.size() > best)) {
      best = root.size();
      current_ = letter;
      currentDirs_[letter] = comps;
    }
  }
}

bool DriveMap::Mapped(char letter) const { return roots_.count(UpperLetter(letter)) != 0; }

bool DriveMap::Ready(char letter) const {
  // Mapped comes first because at() throws for a letter without a root.
  return Mapped(letter) && HostDirectoryReadable(roots_.at(UpperLetter(letter)));
}

const std::string& DriveMap::Root(char letter) const {
  // Static, so that the reference returned for an unmapped letter stays valid.
  static const std::string kNone;
  auto it = roots_.find(UpperLetter(letter));
  return it == roots_.end() ? kNone : it->second;
}

int DriveMap::SelectDrive(char letter) {
  // Readiness is not checked here; a selected drive that is not ready gives its error in Resolve.
  if (!Mapped(letter)) return kErrInvalidDrive;
  current_ = UpperLetter(letter);
  return kErrNone;
}

std::string DriveMap::HostPathOf(char drive, const std::vector<std::string>& components) const {
  std::string path = Root(drive);
  for (const std::string& c : components) {
    // A root of "/" already ends in a slash and must not get a second.
    if (path.empty() || path.back() != '/') path += '/';
    path += c;
  }
  return path;
}

int DriveMap::List(const std::string& hostDir, bool force, const std::vector<Entry>*& entries) {
  HostStat st;
  int err = StatHost(hostDir, st);
  if (err == kErrNone && st.Kind != EntryKind::Directory) err = kErrPathNotFound;
  if (err != kErrNone) {
    // Dropping the entry also forgets the directory's aliases, unlike Invalidate. A missing
    // directory is reported as a missing path, not a missing file.
    cache_.erase(hostDir);
    return err == kErrFileNotFound ? kErrPathNotFound : err;
  }
  CachedDir& dir = cache_[hostDir];
  // The listing is reused only while both parts of the time stamp are unchanged; force reads it
  // again regardless.
  if (!force && dir.Seconds == st.ModifiedSeconds && dir.Nanos == st.ModifiedNanos) {
    entries = &dir.Entries;
    return kErrNone;
  }
  std::vector<HostEntry> hostEntries;
  err = ListHostDirectory(hostDir, hostEntries);
  if (err != kErrNone) {
    cache_.erase(hostDir);
    return err;
  }
  std::vector<std::string> names;
  names.reserve(hostEntries.size());
  for (const HostEntry& e : hostEntries) names.push_back(e.Name);
  // The aliases of the previous listing go in and those of this one come out, so a file keeps its
  // ~N across readings.
  std::vector<std::string> dosNames = AssignShortNames(names, dir.Aliases);
  dir.Entries.clear();
  for (size_t i = 0; i < hostEntries.size(); ++i)
    dir.Entries.push_back({dosNames[i], hostEntries[i].Name, hostEntries[i].Kind});
  std::sort(dir.Entries.begin(), dir.Entries.end(),
            [](const Entry& a, const Entry& b) { return a.DosName < b.DosName; });
  // The index holds positions in the sorted list, so it has to be built after the sort.
  dir.ByDosName.clear();
  for (size_t i = 0; i < dir.Entries.size(); ++i) dir.ByDosName[dir.Entries[i].DosName] = i;
  // This stamp was taken before the directory was read, so a change made during the reading shows
  // as a newer time and causes another reading.
  dir.Seconds = st.ModifiedSeconds;
  dir.Nanos = st.ModifiedNanos;
  entries = &dir.Entries;
  return kErrNone;
}

int DriveMap::Entries(const std::string& hostDir, const std::vector<Entry>*& entries) {
  return List(hostDir, false, entries);
}

void DriveMap::Invalidate(const std::string& hostDir) {
  auto it = cache_.find(hostDir);
  // An impossible-looking stamp forces a new reading at the next List, while the aliases stay.
  if (it != cache_.end()) it->second.Seconds = -1;
}

const DriveMap::Entry* DriveMap::Lookup(const std::string& hostDir, const std::string& upperName, int& error) {
  // A miss is checked against a fresh listing: the directory's time stamp
  // may not have moved for a change made within the same clock tick.
  for (bool force : {false, true}) {
    const std::vector<Entry>* entries = nullptr;
    error = List(hostDir, force, entries);
    if (error != kErrNone) return nullptr;
    const CachedDir& dir = cache_.at(hostDir);
    // upperName must already be upper case. The DOS name is tried first, then the full host name
    // in upper case, so both MYLONG~1.TEX and the long name find the file. A null result with
    // kErrNone means there is no such entry.
    auto hit = dir.ByDosName.find(upperName);
    if (hit != dir.ByDosName.end()) return &dir.Entries[hit->second];
    for (const Entry& e : *entries)
      if (UpperDosName(Utf8ToCp437(e.HostName)) == upperName) return &e;
  }
  return nullptr;
}

int DriveMap::ResolveHostPath(std::string_view name, Resolved& out) {
  // The caller has checked that the name starts with "/", so a slash is always found.
  const size_t slash = name.rfind('/');
  out.DirHostPath = slash == 0 ? std::string("/") : std::string(name.substr(0, slash));
  const std::string last(name.substr(slash + 1));
  // A NUL would end the path early in host calls that take C strings.
  if (last.find('\0') != std::string::npos) return kErrBadFileName;
  if (last.empty() || last == "." || last == "..") {
    out.HostPath = CanonicalHostPath(std::string(name));
    out.DirHostPath = out.HostPath;
    return kErrNone;
  }
  out.Last = UpperDosName(Utf8ToCp437(last));  // "*" and "?" stand for themselves
  // When no entry is found this stays, so a new file gets the exact spelling given.
  out.HostPath = std::string(name);
  int err = kErrNone;
  const Entry* e = Lookup(out.DirHostPath, out.Last, err);
  if (err != kErrNone) return err;
  // A Linux name is exact: the entry of that very name wins over one that
  // matches only without regard to case (or by its DOS alias).
  if (e != nullptr && e->HostName != last)
    for (const Entry& same : cache_.at(out.DirHostPath).Entries)
      if (same.HostName == last) e = &same;
  if (e != nullptr) {
    out.Exists = true;
    out.Found = *e;
    out.HostPath = out.DirHostPath + (out.DirHostPath.back() == '/' ? "" : "/") + e->HostName;
  }
  return kErrNone;
}

// Example: with C: on /srv and current directory "docs", "..\taxes\new.txt" drops "docs", finds
// the host directory "Taxes" and, if the file does not exist, gives /srv/Taxes/NEW.TXT.
int DriveMap::Resolve(std::string_view name, Resolved& out) {
  // Clears what an earlier use left, since later steps test whether Last is empty.
  out = Resolved{};
  if (!name.empty() && name[0] == '/') return ResolveHostPath(name, out);
  char drive = current_;
  if (name.size() >= 2 && name[1] == ':') {
    if (!IsLetter(name[0])) return kErrBadFileName;
    drive = UpperLetter(name[0]);
    name.remove_prefix(2);
  }
  if (!Mapped(drive)) return kErrInvalidDrive;
  if (!Ready(drive)) return kErrDiskNotReady;
  out.Drive = drive;

  std::vector<std::string> comps;
  // A leading "\" starts at the drive's root; otherwise the path starts at that drive's own
  // current directory, so "D:X" does not depend on the current drive.
  if (!name.empty() && name[0] == '\\')
    name.remove_prefix(1);
  else
    comps = currentDirs_[drive];

  std::vector<std::string> parts;
  size_t start = 0;
  // "<=" lets a trailing "\" yield an empty last part: "DOCS\" gives "DOCS" and "", so DOCS is
  // walked as a directory. An empty name gives one empty part.
  while (start <= name.size()) {
    size_t end = name.find('\\', start);
    if (end == std::string_view::npos) end = name.size();
    std::string part(name.substr(start, end - start));
    // A "/" inside a part would add a host directory level that no lookup has checked.
    if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos) return kErrBadFileName;
    parts.push_back(part);
    start = end + 1;
  }
  // Empty parts (a trailing "\") and "." name the directory reached so far.
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the drive's root there is nothing left to remove, so ".." stays there.
      if (!comps.empty()) comps.pop_back();
      continue;
    }
    std::string upper = UpperDosName(part);
    // The last part is not looked up yet: it may hold wildcards or name a file still to be
    // created.
    if (last) {
      out.Last = upper;
      break;
    }
    int err = kErrNone;
    const Entry* e = Lookup(HostPathOf(drive, comps), upper, err);
    if (err != kErrNone) return err;
    if (e == nullptr || e->Kind != EntryKind::Directory) return kErrPathNotFound;
    comps.push_back(e->HostName);
  }
  out.DirComponents = comps;
  out.DirHostPath = HostPathOf(drive, comps);
  if (out.Last.empty()) {
    out.HostPath = out.DirHostPath;
    return kErrNone;
  }
  // With wildcards the result is the directory, and Last keeps the pattern.
  if (HasWildcards(out.Last)) {
    out.HostPath = out.DirHostPath;
    return kErrNone;
  }
  int err = kErrNone;
  const Entry* e = Lookup(out.DirHostPath, out.Last, err);
  if (err != kErrNone) return err;
  std::string hostName;
  if (e != nullptr) {
    out.Exists = true;
    out.Found = *e;
    hostName = e->HostName;
  } else {
    // A new file gets its upper-cased DOS name on the host: "letter.txt" is created as LETTER.TXT.
    hostName = Cp437ToUtf8(out.Last);
  }
  out.HostPath = out.DirHostPath + (out.DirHostPath.back() == '/' ? "" : "/") + hostName;
  return kErrNone;
}

int DriveMap::ChangeDir(std::string_view dosPath) {
  // Host paths name the program's own files, never a current directory.
  if (!dosPath.empty() && dosPath[0] == '/') return kErrPathNotFound;
  Resolved r;
  int err = Resolve(dosPath, r);
  if (err != kErrNone) return err == kErrFileNotFound ? kErrPathNotFound : err;
  if (HasWildcards(r.Last) || !r.NamesDirectory()) return kErrPathNotFound;
  std::vector<std::string> comps = r.DirComponents;
  // The host name is stored, not the part as typed. An empty Last means the path ended at a
  // directory already walked. Only the named drive's directory changes, not the current drive.
  if (!r.Last.empty()) comps.push_back(r.Found.HostName);
  currentDirs_[r.Drive] = comps;
  return kErrNone;
}

int DriveMap::CurrentDirOf(char letter, std::string& dosDir) {
  letter = UpperLetter(letter);
  dosDir = "\\";
  if (!Mapped(letter)) return kErrInvalidDrive;
  if (!Ready(letter)) return kErrDiskNotReady;
  // A reference, so that the shortened list assigned below replaces the stored one.
  std::vector<std::string>& comps = currentDirs_[letter];
  std::vector<std::string> walked;
  std::string dos;
  for (const std::string& c : comps) {
    const std::vector<Entry>* entries = nullptr;
    const Entry* found = nullptr;
    if (List(HostPathOf(letter, walked), false, entries) == kErrNone)
      for (const Entry& e : *entries)
        if (e.HostName == c && e.Kind == EntryKind::Directory) found = &e;
    // A directory removed meanwhile: its nearest surviving parent is current.
    if (found == nullptr) break;
    // Each level takes the alias of its present listing: "My Documents" and "tax" may give
    // "\MYDOCU~1\TAX".
    dos += "\\" + found->DosName;
    walked.push_back(c);
  }
  comps = walked;
  if (!dos.empty()) dosDir = dos;
  return kErrNone;
}

std::string DriveMap::DosPathOf(const std::string& hostPath) {
  char bestDrive = 0;
  size_t bestLength = 0;
  std::vector<std::string> comps;
  for (const auto& [letter, root] : roots_) {
    std::vector<std::string> c;
    // The longest root wins, which gives the shortest DOS path; between equal roots the first
    // letter stays.
    if (ComponentsBelow(hostPath, root, c) && (bestDrive == 0 || root.size() > bestLength)) {
      bestDrive = letter;
      bestLength = root.size();
      comps = c;
    }
  }
  if (bestDrive == 0) return {};
  std::string dos = std::string(1, bestDrive) + ":";
  std::vector<std::string> walked;
  for (const std::string& c : comps) {
    const std::vector<Entry>* entries = nullptr;
    if (List(HostPathOf(bestDrive, walked), false, entries) != kErrNone) return {};
    auto it = std::find_if(entries->begin(), entries->end(), [&](const Entry& e) { return e.HostName == c; });
    // A component that is not listed has no DOS name, so the whole path has none. Files are
    // accepted as well as directories.
    if (it == entries->end()) return {};
    dos += "\\" + it->DosName;
    walked.push_back(c);
  }
  // Only the root itself ends in "\": "C:" alone would mean the drive's current directory.
  return comps.empty() ? dos + "\\" : dos;
}

}  // namespace tvx::host
