#include "settings/settings_file.h"

#include <algorithm>

namespace tvx {
namespace {

template <size_t N>
bool AllNul(const std::array<char, N>& field) {
  return std::all_of(field.begin(), field.end(), [](char c) { return c == '\0'; });
}

template <size_t N>
void StoreText(std::array<char, N>& field, const std::string& text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::string Settings::DirectoryOf(const std::string& programPath) {
  size_t slash = programPath.rfind('\\');
  if (slash == std::string::npos) return programPath;
  std::string dir = programPath.substr(0, slash);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir;
}

void Settings::SetProgramPath(const std::string& programPath) {
  ProgramFile = programPath;
  ProgramDirectory = DirectoryOf(programPath);
  Files = {programPath, ProgramDirectory, ProgramDirectory, ProgramDirectory, ProgramDirectory};
}

void Settings::SetLocations(const ProgramLocations& locations) {
  SetProgramPath(locations.ProgramFile);
  // A host path's directory ends at its last "/".
  if (!locations.ProgramFile.empty() && locations.ProgramFile[0] == '/')
    ProgramDirectory = locations.ProgramFile.substr(0, std::max<size_t>(locations.ProgramFile.rfind('/'), 1));
  Files = locations;
}

int Settings::LoadSettings(FileServices& files) {
  int handle = -1;
  files.OpenFile(ParameterFile(), handle);
  if (handle == -1) return -1;
  std::array<uint8_t, SettingsRecord::Size> bytes{};
  int64_t got = files.ReadBlock(handle, bytes.data(), static_cast<int64_t>(bytes.size()));
  files.CloseFile(handle);
  const bool read =
      TakeRecordBytes(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(std::max<int64_t>(got, 0))));
  return read ? handle : -1;
}

bool Settings::TakeRecordBytes(std::span<const uint8_t> bytes) {
  // An empty file (the save that was cut off before it wrote anything) is
  // no record at all: the defaults, as without a file.
  if (bytes.empty()) return false;
  Record.FromBytes(bytes);
  Repaired = RepairSettings(Record);
  return true;
}

void Settings::ApplyDefaults() {
  Record = DefaultSettingsRecord();
  const std::string on(1, kCheckMark);
  ListArgs[0] = {"*.*", on};
  ListArgs[1] = {"*.DOC", " "};
  ListArgs[2] = {"*.TXT", " "};
  ListArgs[3] = {"*.ASC", " "};
  ListArgs[4][1] = on;
}

void Settings::TakeListArgs() {
  const std::array<const std::array<char, 12>*, 4> args = {&Record.ListArg1, &Record.ListArg2, &Record.ListArg3,
                                                           &Record.ListArg4};
  const std::array<char, 4> switches = {Record.ListArg1On[0], Record.ListArg2On[0], Record.ListArg3On[0],
                                        Record.ListArg4On[0]};
  for (size_t k = 0; k < 4; ++k) {
    const std::array<char, 12>& field = *args[k];
    if (AllNul(field)) continue;
    // The text ends at its first blank; a NUL ends it too, so a damaged
    // field never carries control bytes into a file specification.
    auto end = std::find_if(field.begin(), field.end(), [](char c) { return c == ' ' || c == '\0'; });
    ListArgs[k][0] = std::string(field.begin(), end);
    ListArgs[k][1] = std::string(1, switches[k]);
  }
  if (Record.ExcludePrograms[0] != '\0') ListArgs[4][1] = std::string(1, Record.ExcludePrograms[0]);
}

void Settings::LoadPaperPaths(FileServices& files) {
  Paths = PaperPaths{};
  if (files.FileExists(PaperPathFile()) == 0) return;
  int handle = -1;
  files.OpenFile(PaperPathFile(), handle);
  if (handle == -1) return;
  std::string text(512, '\0');  // three lines of a few words each
  const int64_t got = files.ReadBlock(handle, text.data(), static_cast<int64_t>(text.size()));
  files.CloseFile(handle);
  text.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  Paths = ReadPaperPaths(text);
}

void Settings::Load(FileServices& files, const std::string& commandLine) {
  int handle = -1;
  if (UpperAscii(commandLine).find("/I") == std::string::npos) {
    handle = LoadSettings(files);
    LoadPaperPaths(files);
  }
  if (handle < 0) ApplyDefaults();
  TakeListArgs();
}

int Settings::SaveSettings(FileServices& files, int colourScreen) {
  Record.MonoAtSave = static_cast<int16_t>(colourScreen + 1);
  const std::array<std::array<char, 12>*, 4> args = {&Record.ListArg1, &Record.ListArg2, &Record.ListArg3,
                                                     &Record.ListArg4};
  const std::array<std::array<char, 1>*, 4> switches = {&Record.ListArg1On, &Record.ListArg2On, &Record.ListArg3On,
                                                        &Record.ListArg4On};
  for (size_t k = 0; k < 4; ++k) {
    StoreText(*args[k], ListArgs[k][0]);
    StoreText(*switches[k], ListArgs[k][1]);
  }
  StoreText(Record.ExcludePrograms, ListArgs[4][1]);

  if (ProgramFile.empty() || files.FileExists(ProgramFile) == 0) return kIoOk;
  const std::string name = ParameterFile();
  const auto record = Record.ToBytes();
  // The record takes the place of the file's first bytes; whatever a file
  // holds after them is kept.
  std::string bytes(record.begin(), record.end());
  bytes += BytesAfterRecord(files, name);
  files.ReplaceFile(name, bytes);
  if (files.IoFailed()) return files.IoErrorNumber();
  return SavePaperPaths(files);
}

std::string Settings::BytesAfterRecord(FileServices& files, const std::string& name) {
  int handle = -1;
  if (files.FileExists(name) == 0) return {};
  files.OpenFile(name, handle);
  if (handle == -1) return {};
  std::string rest;
  files.Seek(handle, SettingsRecord::Size);
  char buffer[4096];
  // A parameter file is small; anything far larger is not one to keep.
  for (int64_t n; rest.size() < 65536 && (n = files.ReadBlock(handle, buffer, sizeof buffer)) > 0;)
    rest.append(buffer, static_cast<size_t>(n));
  files.CloseFile(handle);
  files.SetIoError(0);
  return rest;
}

int Settings::SavePaperPaths(FileServices& files) const {
  // Written whole each time (the file holds nothing but the three lines),
  // as a new file renamed into place.
  files.ReplaceFile(PaperPathFile(), PaperPathsText(Paths));
  return files.IoErrorNumber();
}

}  // namespace tvx
