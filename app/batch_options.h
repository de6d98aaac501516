#pragma once
// tarvenix-batch's command line: the options, what each sets, and the
// command with its arguments.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utf8_document.h"

namespace tvx {

struct BatchCommand;

struct BatchOptions {
  std::string Command, File, SettingsFile, Dir, Output;
  DocumentEncoding Encoding = DocumentEncoding::Auto;
};

// One option: "--name VALUE" or "--name=VALUE" when it takes a value.
// Apply returns the usage message of a value it refuses, or "".
struct BatchOption {
  std::string_view Name;
  bool TakesValue = false;
  std::string (*Apply)(BatchOptions& options, const std::string& value) = nullptr;
};
std::span<const BatchOption> BatchOptionTable();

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
