#pragma once
// tarvenix-batch's command line: the options, what each sets, and the
// command with its arguments.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/print_job.h"
#include "engine/sheet_range.h"
#include "engine/utf8_document.h"
#include "settings_windows/settings_words.h"

namespace tvx {

struct BatchCommand;

struct BatchOptions {
  std::string Command, File, SettingsFile, Dir, Output;
  DocumentEncoding Encoding = DocumentEncoding::Auto;
  // The settings given as options, for this run only (or to be saved).
  SettingsChanges Changes;
  // Each changed setting's option as typed ("--paper a4"), in order.
  std::vector<std::pair<SettingWord, std::string>> Typed;
  bool Json = false;  // the figures as one JSON object
  bool Save = false;  // settings --save
  SheetRange Sheets;  // print --sheets K-L
  // The option that set a setting, as typed.
  std::string TypedFor(SettingWord word) const;
};

// One option: "--name VALUE" or "--name=VALUE" when it takes a value.
// Apply returns the usage message of a value it refuses, or "".
struct BatchOption {
  std::string_view Name;
  std::string_view Value;  // what the value is, for help and completion; "" for none
  std::string (*Apply)(BatchOptions& options, const std::string& value) = nullptr;
  std::optional<SettingWord> Setting;  // the setting it changes
  bool TakesValue() const { return !Value.empty(); }
};

struct CommandLine {
  enum class Action { Run, Help, Version };
  Action What = Action::Run;
  BatchOptions Options;
  const BatchCommand* Command = nullptr;
  std::string Error;  // a usage error (exit 2) when not empty
};

// Reads the arguments after the program's name. --help and --version win
// over anything after them; the first error ends the reading.
CommandLine ParseBatchCommandLine(const std::vector<std::string>& args);

}  // namespace tvx
