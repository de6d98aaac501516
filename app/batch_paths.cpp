/*
 * Checks the paths the user typed and turns them into the form the engine uses: a DOS path where
 * the drive map gives one, the host path otherwise. ResolveBatchPaths does this for the document,
 * the settings file and the side directory, and stops at the first problem. Along with each
 * resolved path it records the typed name in GivenNames, whose In later puts that name back into
 * messages.
 */
#include "app/batch_paths.h"

#include <filesystem>

#include "app/batch_options.h"
#include "engine/pdf_job.h"
#include "engine/print_job.h"
#include "engine/side_pair.h"
#include "host/fs/host_io.h"

namespace tvx {

std::string AbsoluteHostPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // If the absolute path cannot be formed, the path goes on as typed.
  return host::CanonicalHostPath(ec ? path : absolute.string());
}

std::string NotAFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // Tested first, because a loop of links yields no file type and would end up as "no such file"
  // below.
  if (ec == std::errc::too_many_symbolic_link_levels) return path + ": too many levels of symbolic links";
  if (st.type() == std::filesystem::file_type::directory) return path + ": is a directory, not a file";
  if (std::filesystem::exists(st)) return path + ": not a regular file";
  return path + ": no such file";
}

void GivenNames::Add(const std::string& used, const std::string& given) {
  // An empty name must stay out: In would match it at every position and advance by zero
  // characters, without end.
  if (!used.empty() && used != given) names_.emplace_back(used, given);
}

std::string GivenNames::In(const std::string& message) const {
  std::string out;
  for (size_t at = 0; at < message.size();) {
    // The longest name that fits here wins: with both C:\DOC and C:\DOC.TXT known, a message about
    // C:\DOC.TXT is not cut at the shorter one. Replaced text is not searched again.
    const std::pair<std::string, std::string>* hit = nullptr;
    for (const auto& name : names_)
      if (message.compare(at, name.first.size(), name.first) == 0 && (!hit || name.first.size() > hit->first.size()))
        hit = &name;
    if (hit) {
      out += hit->second;
      at += hit->first.size();
    } else {
      out += message[at++];
    }
  }
  return out;
}

namespace {

std::string PathOf(host::DriveMap& drives, const std::string& typed) {
  const std::string hostPath = AbsoluteHostPath(typed);
  const std::string dosPath = drives.DosPathOf(hostPath);
  // An empty DOS path means the drive map has none for this file.
  return dosPath.empty() ? hostPath : dosPath;
}

// The side-file directory: its side files are named in messages as typed;
// a DOS one loses its trailing "\" ("C:\" becomes "C:").
void TakeSideDirectory(host::DriveMap& drives, const std::string& typed, BatchPaths& paths) {
  std::string& dir = paths.SideDirectory;
  dir = PathOf(drives, typed);
  while (!dir.starts_with('/') && dir.size() > 2 && dir.back() == '\\') dir.pop_back();
  // The directory's form decides how the file name is split off below. With --dir out,
  // C:\OUT\SIDE1.PRN is shown as out/SIDE1.PRN.
  const char separator = dir.starts_with('/') ? '/' : '\\';
  const std::string shown = typed.ends_with('/') ? typed : typed + "/";
  for (const std::string& name : {SideFileName(dir, Side::One), SideFileName(dir, Side::Two), PairTagName(dir),
                                  PdfSideFileName(dir, Side::One), PdfSideFileName(dir, Side::Two)})
    paths.Given.Add(name, shown + name.substr(name.rfind(separator) + 1));
}

}  // namespace

std::string ResolveBatchPaths(const BatchOptions& o, host::DriveMap& drives, BatchPaths& paths) {
  std::error_code ec;
  if (!o.File.empty()) {
    if (!std::filesystem::is_regular_file(o.File, ec)) return NotAFile(o.File);
    paths.Document = PathOf(drives, o.File);
    paths.Given.Add(paths.Document, o.File);
    // A repeated name (or a link to the document) would put the PDF file in
    // place of the document.
    if (!o.Output.empty() && std::filesystem::equivalent(o.File, o.Output, ec))
      return o.Output + ": is the document itself; the preview is not written over it";
  }
  if (!o.SettingsFile.empty()) {
    // settings --save makes the file it is to write, in a directory that is there.
    const bool made = o.Save && !std::filesystem::exists(o.SettingsFile, ec);
    // Made absolute first, because a bare name such as new.prm has an empty parent path, which
    // would not pass as a directory.
    if (made && !std::filesystem::is_directory(std::filesystem::absolute(o.SettingsFile, ec).parent_path(), ec))
      return o.SettingsFile + ": cannot be made: its directory is not there";
    if (!made && !std::filesystem::is_regular_file(o.SettingsFile, ec)) return NotAFile(o.SettingsFile);
    paths.SettingsFile = PathOf(drives, o.SettingsFile);
    paths.Given.Add(paths.SettingsFile, o.SettingsFile);
  }
  if (!o.Dir.empty()) {
    if (!std::filesystem::is_directory(o.Dir, ec)) return o.Dir + ": no such directory";
    TakeSideDirectory(drives, o.Dir, paths);
  }
  return "";
}

}  // namespace tvx
