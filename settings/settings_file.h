#pragma once
// The settings of a run: the record, the working copies of the directory
// list arguments, and the program's directory, with loading, defaults and
// saving of the parameter file TARVENIX.PRM.
#include <array>
#include <string>

#include "host/file_services.h"
#include "settings/paper_path.h"
#include "settings/settings_record.h"

namespace tvx {

class Settings {
 public:
  SettingsRecord Record;
  // Working copies of the list arguments. ListArgs[k - 1][0] is the text of
  // argument k (1 to 4) and ListArgs[k - 1][1] its switch ("√" or a blank);
  // ListArgs[4][1] is the copy of ExcludePrograms, ListArgs[4][0] unused.
  std::array<std::array<std::string, 2>, 5> ListArgs;
  // Where the program keeps its own files, e.g. C:\UTIL, or C: for a root.
  std::string ProgramDirectory;
  // The running program's file; settings are saved only while it exists.
  std::string ProgramFile;
  // Where the manual, the parameter file, the help index and the side files
  // are: all ProgramDirectory in a portable copy.
  ProgramLocations Files;
  // The parameter file held values no settings window makes; they were set
  // to their defaults when it was read (the user is told once).
  bool Repaired = false;
  // The paper path of each port (PaperPaths[0] is LPT1's), from TARVENIX.PTH.
  PaperPaths Paths{};

  // ProgramFile = programPath, ProgramDirectory = its directory, and every
  // file of the program beside it.
  void SetProgramPath(const std::string& programPath);
  // The program's file and the directories of its files (FileServices::ProgramFiles).
  void SetLocations(const ProgramLocations& locations);
  // Everything after the last "\" removed, then every trailing "\"; the
  // whole path when it holds no "\".
  static std::string DirectoryOf(const std::string& programPath);
  std::string ParameterFile() const { return FileServices::InDirectory(Files.Settings, "TARVENIX.PRM"); }
  std::string PaperPathFile() const {
    return PathFile.empty() ? FileServices::InDirectory(Files.Settings, "TARVENIX.PTH") : PathFile;
  }
  // Another paper path file than the program's (tarvenix-batch --settings).
  std::string PathFile;
  // The paper path of a port (1 to 3; the defaults for any other).
  PaperPath PathOf(int port) const {
    return port >= 1 && port <= kPaperPathPorts ? Paths[static_cast<size_t>(port - 1)] : PaperPath{};
  }

  // Reads the parameter file into the record; the handle it had, -1 when
  // nothing was read. An empty file counts as none.
  int LoadSettings(FileServices& files);
  // The record from the bytes of a parameter file: defaults for an empty
  // one, else the bytes with damaged fields repaired (Repaired).
  // False when there were no bytes.
  bool TakeRecordBytes(std::span<const uint8_t> bytes);
  void ApplyDefaults();
  // Reads TARVENIX.PTH into Paths; a missing or unreadable file leaves the
  // defaults.
  void LoadPaperPaths(FileServices& files);
  // The loading steps of start-up: unless the upper-cased command line holds
  // "/I", LoadSettings; defaults when nothing was read; then the working
  // copies from the record's list arguments.
  void Load(FileServices& files, const std::string& commandLine);
  // Copies the record's non-empty list arguments into the working copies.
  void TakeListArgs();
  // Stores the working copies and MonoAtSave (= colourScreen + 1) in the
  // record and writes it to the parameter file, and the paper paths to
  // theirs. Returns the error number of
  // a file that could not be created, opened or written (0 when saved, or
  // when the program file is not there and nothing is to be saved).
  // Written as a new file renamed into place (never through a link; a full
  // disk leaves the earlier file).
  int SaveSettings(FileServices& files, int colourScreen);
  // Writes the paper paths alone (tarvenix-batch testsheet); the error
  // number, 0 when written.
  int SavePaperPaths(FileServices& files) const;

 private:
  static std::string BytesAfterRecord(FileServices& files, const std::string& name);
};

}  // namespace tvx
