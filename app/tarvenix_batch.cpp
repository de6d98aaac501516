// tarvenix-batch: the print engine from a shell, with the program's
// settings, printer codes and side files.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/batch_commands.h"
#include "app/batch_options.h"
#include "app/batch_paths.h"
#include "app/batch_settings.h"
#include "app/batch_terminal.h"
#include "app/program_files_text.h"
#include "engine/print_job.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "host/term/input_lines.h"
#include "host/term/tty.h"
#include "settings/settings_file.h"

namespace tvx {
namespace {

const char* const kHelp =
    "Usage: tarvenix-batch COMMAND [FILE] [options]\n"
    "\n"
    "Prints plain-text documents on both sides of the paper with a printer that\n"
    "prints one side: the odd pages first (Side One), then, after you reinsert\n"
    "the printed stack, the even pages (Side Two), margins mirrored.\n"
    "\n"
    "Commands:\n"
    "  analyze FILE   paginate without printing; prints the figures of the\n"
    "                 finished run (File Size, Bytes Processed, Percent Done,\n"
    "                 Elapsed Time, Working on Side, Working on Page, Sheets of\n"
    "                 Paper Used), one \"Label: value\" per line\n"
    "  files FILE     Print to Two Files: writes SIDE1.PRN (a 5-character sheet\n"
    "                 count, then Side One) and SIDE2.PRN (Side Two)\n"
    "  print FILE     Print to Printer: shows the Print Side One instruction,\n"
    "                 waits for Enter, prints Side One, shows the Print Side Two\n"
    "                 instruction, waits for Enter, prints Side Two\n"
    "  sides          Print from Two Previously created Files, with the same\n"
    "                 two instructions\n"
    "  preview FILE OUT.pdf\n"
    "                 renders the whole job as the printed sheets will read,\n"
    "                 page 1, 2, 3 ... with the margins of their sides, into\n"
    "                 OUT.pdf, and prints the page and sheet counts\n"
    "\n"
    "Options:\n"
    "  --settings PRM  parameter file to use instead of the program's TARVENIX.PRM\n"
    "  --dir DIR       where SIDE1.PRN and SIDE2.PRN are written and read\n"
    "                  (default: the program's side-file directory, below)\n"
    "  --encoding ENC  how FILE is read: utf-8, cp437 or auto (default): a file\n"
    "                  that is valid UTF-8 and not plain ASCII is read as\n"
    "                  UTF-8 and printed in code page 437, the printers'\n"
    "                  character set; any other file byte for byte\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "Page layout, printer kind, port and code filter come from the settings.\n"
    "The printer port is LPT1 to LPT3 as set there; TARVENIX_LPT1..3 name their\n"
    "destinations (a device, socket://HOST:PORT, cups:QUEUE, pdf:DIR or file:PATH).\n"
    "A CUPS queue with a driver, and pdf:DIR, get each side rendered as a PDF\n"
    "(cups:QUEUE?raw or ?pdf forces either; ?faceup: the printer stacks its\n"
    "sheets face up, so the backs go last page first); print and sides wait\n"
    "until a side's job is completed, showing its states; C and Enter, Ctrl+D\n"
    "at a terminal or Ctrl+C then cancels the job in the queue.\n"
    "At an instruction or a printer error, Enter goes on; C and Enter, or the\n"
    "end of input, cancels. Progress is shown on stderr when it is a terminal.\n"
    "\n"
    "Exit status: 0 done, 1 failed (message on stderr), 2 wrong usage,\n"
    "3 cancelled.\n"
    "\n";

// The steps every command shares: the paths, the settings, the document's
// size and the Custom printer's pitch code; then the command itself.
int Run(const BatchOptions& o, const BatchCommand& command) {
  std::unique_ptr<host::DriveMap> drives = host::DriveMap::FromEnvironment();
  BatchPaths paths;
  if (const std::string error = ResolveBatchPaths(o, *drives, paths); !error.empty()) return Fail(error);

  FileServices files(std::move(drives), host::PrinterPorts::FromEnvironment());
  Settings settings;
  if (const std::string error = LoadBatchSettings(files, paths.SettingsFile, o.SettingsFile, settings); !error.empty())
    return Fail(error);

  term::InputLines input;
  TerminalHost host(input, std::cout, std::cerr, term::StandardErrorIsTerminal());
  BatchRun run{o, files, host, settings, paths, {}};
  run.Request.DocumentPath = paths.Document;
  run.Request.SideDirectory = paths.SideDirectory.empty() ? settings.Files.SideFiles : paths.SideDirectory;
  run.Request.Encoding = o.Encoding;
  if (!paths.Document.empty()) {
    FileInfoRecord info;
    files.FileInfo(paths.Document, info);
    if (files.IoFailed())
      return Fail(o.File + ": cannot be read (error " + std::to_string(files.IoErrorNumber()) + ")");
    run.Request.DocumentSize = info.Size;
  }
  if (command.SendsText && PrepareRun(settings.Record).MissingPitchCode()) {
    return Fail("the Custom printer has no code for " + std::to_string(settings.Record.PitchCpi) +
                " pitch; enter it in the program's Printer Setup window or choose another pitch");
  }
  return command.Run(run);
}

}  // namespace
}  // namespace tvx

int main(int argc, char** argv) {
  using namespace tvx;
  const CommandLine line = ParseBatchCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.What) {
    case CommandLine::Action::Help:
      std::cout << kHelp << EnvironmentHelp() << "\n" << ProgramFilesHelp() << "\nSee also: man tarvenix-batch\n";
      return kExitOk;
    case CommandLine::Action::Version:
      std::cout << "tarvenix-batch " << TVX_VERSION << "\n";
      return kExitOk;
    case CommandLine::Action::Run:
      break;
  }
  if (!line.Error.empty()) {
    std::cerr << "tarvenix-batch: " << line.Error << "\nTry 'tarvenix-batch --help'.\n";
    return kExitUsage;
  }
  return Run(line.Options, *line.Command);
}
