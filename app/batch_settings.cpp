/*
 * Loads the settings a batch run starts from and writes them back for settings --save.
 * LoadBatchSettings chooses the file, notes in SettingsSource what it found, and uses the defaults
 * where no record can be taken. SaveBatchSettings relies on that source for the path and for
 * whether the file has to be created first.
 */
#include "app/batch_settings.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace tvx {

std::string SettingsSource::Described() const {
  if (Read) return Shown;
  return Shown + (Exists ? " (empty: the defaults)" : " (none there: the defaults)");
}

std::string LoadBatchSettings(FileServices& files, const std::string& settingsPath, const std::string& shownName,
                              Settings& settings, SettingsSource& source) {
  settings.SetLocations(files.ProgramFiles());
  source.Path = settingsPath.empty() ? settings.ParameterFile() : settingsPath;
  // A new user's settings directory is not there yet, so the host path
  // cannot be resolved; the program's file is then named as it will be made.
  const std::string hostPath = files.HostPath(source.Path);
  source.Shown = !settingsPath.empty() ? shownName : hostPath.empty() ? source.Path : hostPath;
  std::error_code ec;
  source.Exists = std::filesystem::exists(files.HostPath(source.Path), ec);
  // The paper paths beside a parameter file the user named: laser.prm, laser.pth.
  if (!settingsPath.empty()) {
    const std::string prm = files.HostPath(settingsPath);
    // Whichever of "." and "/" comes last decides: /a/laser.prm becomes /a/laser.pth, while
    // /a.b/laser has no extension to cut and becomes /a.b/laser.pth.
    const size_t dot = prm.find_last_of("./");
    settings.PathFile = (dot != std::string::npos && prm[dot] == '.' ? prm.substr(0, dot) : prm) + ".pth";
  }
  // Comes after PathFile is set, and before the early returns, so runs on default settings get
  // their paper paths too.
  settings.LoadPaperPaths(files);
  if (!source.Exists) {
    settings.ApplyDefaults();
    return "";
  }
  int handle = -1;
  files.OpenFile(source.Path, handle);
  if (handle < 0) {
    // A file the user asked for by name must not be quietly replaced by the defaults.
    if (!settingsPath.empty())
      return shownName + ": cannot be read (error " + std::to_string(files.IoErrorNumber()) + ")";
    // The program's own file: as the full-screen program, the defaults.
    settings.ApplyDefaults();
    return "";
  }
  std::vector<uint8_t> bytes(SettingsRecord::Size);
  const int64_t n = files.ReadBlock(handle, bytes.data(), static_cast<int64_t>(bytes.size()));
  files.CloseFile(handle);
  // A negative count is raised to 0, so a failed read hands over an empty span instead of a huge
  // size.
  source.Read =
      settings.TakeRecordBytes(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(std::max<int64_t>(n, 0))));
  if (!source.Read) settings.ApplyDefaults();
  if (settings.Repaired) {
    // Only a warning, on stderr: the run goes on with the repaired settings.
    std::cerr << "tarvenix-batch: the parameter file " << source.Shown
              << " was damaged: the settings no settings window can make were set to their defaults\n";
  }
  return "";
}

std::string SaveBatchSettings(FileServices& files, const SettingsSource& source, const SettingsRecord& record) {
  auto failed = [&](const char* what) {
    return source.Shown + ": cannot be " + what + " (error " + std::to_string(files.IoErrorNumber()) + ")";
  };
  if (!source.Exists) {
    files.CreateFile(source.Path);
    if (files.IoFailed()) return failed("made");
  }
  int handle = -1;
  files.OpenFile(source.Path, handle);
  if (handle < 0) return failed("written");
  const auto bytes = record.ToBytes();
  files.WriteBlock(handle, bytes.data(), static_cast<int64_t>(bytes.size()));
  // Kept before CloseFile, so that the outcome of closing cannot hide a failed write; a failure of
  // the close itself is reported as well.
  const bool writeFailed = files.IoFailed();
  files.CloseFile(handle);
  if (writeFailed || files.IoFailed()) return failed("written");
  return "";
}

}  // namespace tvx
