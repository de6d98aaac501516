#include "app/batch_settings.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace tvx {

std::string LoadBatchSettings(FileServices& files, const std::string& settingsPath, const std::string& shownName,
                              Settings& settings) {
  settings.SetLocations(files.ProgramFiles());
  if (settingsPath.empty()) {
    settings.Load(files, "");
  } else {
    int handle = -1;
    files.OpenFile(settingsPath, handle);
    if (handle < 0) return shownName + ": cannot be read (error " + std::to_string(files.IoErrorNumber()) + ")";
    std::vector<uint8_t> bytes(SettingsRecord::Size);
    const int64_t n = files.ReadBlock(handle, bytes.data(), static_cast<int64_t>(bytes.size()));
    files.CloseFile(handle);
    if (!settings.TakeRecordBytes(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(std::max<int64_t>(n, 0)))))
      settings.ApplyDefaults();
  }
  if (settings.Repaired) {
    std::cerr << "tarvenix-batch: the parameter file "
              << (settingsPath.empty() ? files.HostPath(settings.ParameterFile()) : shownName)
              << " was damaged: the settings no settings window can make were set to their defaults\n";
  }
  return "";
}

}  // namespace tvx
