#pragma once
// tarvenix-batch's commands: the table the command line is read against,
// and what each command does with the run it is given.
#include <string>
#include <string_view>

#include "app/batch_options.h"
#include "app/batch_paths.h"
#include "app/batch_settings.h"
#include "app/batch_terminal.h"
#include "engine/print_job.h"
#include "host/file_services.h"
#include "settings/settings_file.h"

namespace tvx {

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitCancelled = 3;

// "tarvenix-batch: message" on stderr; kExitFailed.
int Fail(const std::string& message);

// Everything a command works with, made ready by the run's common steps.
struct BatchRun {
  const BatchOptions& Options;
  FileServices& Files;
  TerminalHost& Host;
  Settings& Loaded;
  BatchPaths& Paths;
  const SettingsSource& Source;
  JobRequest Request;
};

enum class BatchArgs { None, File, FileAndOutput };

struct BatchCommand {
  std::string_view Name;
  BatchArgs Args = BatchArgs::File;
  // The run sends the document's text in the printer's codes (a Custom
  // printer needs a code for the pitch before it starts).
  bool SendsText = true;
  bool TakesLayout = true;  // the page layout options apply
  bool TakesJson = true;
  int (*Run)(BatchRun& run) = nullptr;
};

const BatchCommand* FindBatchCommand(std::string_view name);

// " --paper a4 --pitch 12": the setting options as typed.
std::string TypedList(const BatchOptions& options);

}  // namespace tvx
