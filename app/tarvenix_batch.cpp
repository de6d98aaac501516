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
#include "engine/pdf_job.h"
#include "engine/print_job.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "host/term/input_lines.h"
#include "host/term/tty.h"
#include "settings/settings_file.h"

namespace tvx {
namespace {

// One constant joined from adjacent literals. main prints the environment and file paragraphs
// right after it: the "below" of --dir points to the second of them, and the blank line at the end
// sets off the first. The commands, options and exit statuses are told here in plain words, so a
// change to the parser or to a status has to be repeated in this text.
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
    "  testsheet      prints the paper path test sheet on the port (one sheet,\n"
    "                 its front, then its back), asks how it came out and\n"
    "                 stores the paper path it shows for the port\n"
    "  settings       shows the settings file in the settings windows' words;\n"
    "                 with --save, writes the settings options given into it\n"
    "\n"
    "Options:\n"
    "  --settings PRM  parameter file to use instead of the program's TARVENIX.PRM\n"
    "                  (settings --save makes it when it is not there; the\n"
    "                  paper paths are its name with .pth)\n"
    "  --sheets K-L    print and sides: only sheets K to L (K alone: that sheet;\n"
    "                  K-: to the last), fronts then backs, to reprint after a\n"
    "                  jam; sides refuses sheets the side files do not hold;\n"
    "                  preview takes it for a PDF document\n"
    "  --dir DIR       where SIDE1.PRN and SIDE2.PRN are written and read\n"
    "                  (default: the program's side-file directory, below)\n"
    "  --encoding ENC  how FILE is read: utf-8, cp437 or auto (default): a file\n"
    "                  that is valid UTF-8 and not plain ASCII is read as\n"
    "                  UTF-8: rendered pages (pdf:DIR, driver queues,\n"
    "                  preview) show each character the font has, raw\n"
    "                  printers get code page 437 or a one-character\n"
    "                  stand-in; any other file byte for byte\n"
    "  --json          analyze, files, print, preview and settings: the figures\n"
    "                  (file, bytes, pages, sheets, side and page, the settings\n"
    "                  used) as one JSON object on stdout\n"
    "  --save          settings: write the settings options into the file\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "Settings (for this run only; the file is left as it was, unless\n"
    "settings --save writes them; sides takes --port alone):\n"
    "  --paper NAME    a5, b5, a4, letter, legal, a3, wide (13.88 x 11) or\n"
    "                  wide-legal (13.88 x 14), or the inches, such as 8.5x11;\n"
    "                  a narrow-carriage printer takes up to legal\n"
    "  --pitch N       10, 12 or 17 characters per inch\n"
    "  --lpi N         6 or 8 lines per inch\n"
    "  --margins INSIDE,OUTSIDE[,TOP,BOTTOM]\n"
    "                  in characters and lines; they must leave a line, and\n"
    "                  page numbers need a bottom margin of 4\n"
    "  --reformat, --no-reformat\n"
    "                  reformat the document to the page layout, or not\n"
    "  --numbers, --no-numbers\n"
    "                  number the pages (while reformatting), or not\n"
    "  --printer KIND  custom, custom-wide, ibm, ibm-wide, epson, epson-wide\n"
    "  --carriage N    a wide printer's characters on a line at 10 pitch (1-999)\n"
    "  --codes HOW     printer codes in the document: keep (print as is),\n"
    "                  remove, or translate (where possible, remove the rest)\n"
    "  --port LPTn     LPT1, LPT2 or LPT3\n"
    "A value the settings windows would not take is a usage error (status 2).\n"
    "Every run names on stderr the settings file it used and the settings\n"
    "that decide the pages.\n"
    "\n"
    "The printer port is LPT1 to LPT3 as set there; TARVENIX_LPT1..3 name their\n"
    "destinations (a device, socket://HOST:PORT, cups:QUEUE, pdf:DIR or file:PATH).\n"
    "A CUPS queue with a driver, and pdf:DIR, get each side rendered as a PDF\n"
    "(cups:QUEUE?raw or ?pdf forces either). The paper path of a cut-sheet\n"
    "printer comes from the program's TARVENIX.PTH; the options ?faceup or\n"
    "?facedown (how the sheets land), ?upperside or ?lowerside (the side of\n"
    "the paper the printer prints in its tray), ?rotate or ?norotate (the\n"
    "stack goes back the other end first) override it. print and sides wait\n"
    "until a side's job is completed, showing its states; C and Enter, Ctrl+D\n"
    "at a terminal or Ctrl+C then cancels the job in the queue.\n"
    "A PDF document (found by its content) prints as pages, as the document made\n"
    "them: odd pages, then the even ones in the order the paper path asks (?faceup;\n"
    "?rotate: the backs turned 180 degrees), pages of another size fitted to the\n"
    "paper. Only rendered destinations take it; files writes SIDE1.PDF and\n"
    "SIDE2.PDF, which sides prints.\n"
    "At an instruction or a printer error, Enter goes on; C and Enter, or the\n"
    "end of input, cancels. Progress is shown on stderr when it is a terminal.\n"
    "\n"
    "Exit status: 0 done, 1 failed (message on stderr), 2 wrong usage,\n"
    "3 cancelled.\n"
    "\n";

// Returns the status as well as printing, so a caller can end with "return Usage(...)". The
// message comes without program name or line end; both are added here.
int Usage(const std::string& message) {
  std::cerr << "tarvenix-batch: " << message << "\nTry 'tarvenix-batch --help'.\n";
  return kExitUsage;
}

// The options' settings over the file's, for this run; a value the windows
// would not take is a usage error naming its option.
int ApplyOptions(const BatchOptions& o, SettingsRecord& record) {
  // The record is changed in place. After a refusal the caller must not go on with it, and the
  // notes gathered so far are not printed.
  std::vector<std::string> notes;
  if (const auto refusal = ApplySettingsChanges(o.Changes, record, notes))
    return Usage(o.TypedFor(refusal->Word) + ": " + refusal->Message);
  // Notes do not stop the run. They go to stderr, which keeps them out of the figures on stdout.
  for (const std::string& note : notes) std::cerr << "tarvenix-batch: note: " << note << "\n";
  return kExitOk;
}

// Which settings the run uses, so that stale ones are seen.
// A PDF document's pages take the paper alone.
void SaySettings(const BatchOptions& o, const BatchCommand& command, const SettingsSource& source,
                 const SettingsRecord& record, bool pdf) {
  // One line on stderr, written in pieces: the file, the options typed over it, then one of three
  // endings, which also closes the line.
  std::cerr << "tarvenix-batch: settings from " << source.Described();
  if (!o.Typed.empty()) std::cerr << " with" << TypedList(o);
  const std::string layout = PageSettingsLine(record);
  // For a PDF document the layout line is cut before ", pitch", which leaves what stands ahead of
  // it. This leans on the wording of PageSettingsLine: were ", pitch" not found, find would return
  // npos and substr would keep the whole line, text settings included. A command that takes no
  // layout names the printer port instead.
  if (command.TakesLayout && pdf)
    std::cerr << ": " << layout.substr(0, layout.find(", pitch"))
              << " (a PDF document: its pages are fitted to the paper; the text settings do not apply)\n";
  else if (command.TakesLayout)
    std::cerr << ": " << layout << "\n";
  else
    std::cerr << ": printer on LPT" << record.PrinterPort << "; the side files hold their pages\n";
}

// The steps every command shares: the paths, the settings, the document's
// size and the Custom printer's pitch code; then the command itself.
int Run(const BatchOptions& o, const BatchCommand& command) {
  // The map is used here to resolve the paths and is then moved into the file services, so paths
  // must be resolved before that move; afterwards drives is null.
  std::unique_ptr<host::DriveMap> drives = host::DriveMap::FromEnvironment();
  BatchPaths paths;
  if (const std::string error = ResolveBatchPaths(o, *drives, paths); !error.empty()) return Fail(error);

  FileServices files(std::move(drives), host::PrinterPorts::FromEnvironment());
  Settings settings;
  SettingsSource source;
  // The file's settings come first and the options go over them next; the other way round, loading
  // would undo the options.
  if (const std::string error = LoadBatchSettings(files, paths.SettingsFile, o.SettingsFile, settings, source);
      !error.empty())
    return Fail(error);
  // From here on settings.Record holds the options too, so the port, paper path and pitch used
  // below are those of this run. This step changes the record in memory and writes no file.
  if (const int status = ApplyOptions(o, settings.Record); status != kExitOk) return status;
  // As Printer Setup offers only the ports that print somewhere.
  if (o.Changes.Port && (command.Name == "print" || command.Name == "sides" || o.Save) &&
      files.PrinterDestination(*o.Changes.Port).empty()) {
    // Reached when a port was typed and has no destination, for a command that prints from a
    // document or side files, or with --save, which would store the port. A port that comes from
    // the settings file is not checked here. For --port LPT2 the message says that no printer is
    // set for LPT2 and that TARVENIX_LPT2 names one.
    const std::string port = "LPT" + std::to_string(*o.Changes.Port);
    return Usage(o.TypedFor(SettingWord::Port) + ": no printer is set for " + port + " (TARVENIX_" + port +
                 " names one)");
  }

  // The host keeps references to the input and the streams, so input is declared before it and
  // outlives it.
  term::InputLines input;
  // With --json the instructions go to stderr: stdout holds the one object.
  TerminalHost host(input, o.Json ? std::cerr : std::cout, std::cerr, term::StandardErrorIsTerminal());
  // The request starts out empty; the lines below fill it from the paths, the options and the
  // changed record.
  BatchRun run{o, files, host, settings, paths, source, {}};
  run.Request.DocumentPath = paths.Document;
  // A directory from the options wins over the one in the settings. It has to be set before the
  // check for a PDF pair below, which looks in it.
  run.Request.SideDirectory = paths.SideDirectory.empty() ? settings.Files.SideFiles : paths.SideDirectory;
  run.Request.Encoding = o.Encoding;
  // The paper path belongs to a port, so it is looked up after the options are applied: with
  // --port LPT2 the run gets the path of LPT2, whatever port the file names.
  run.Request.Path = settings.PathOf(settings.Record.PrinterPort);
  run.Request.Sheets = o.Sheets;
  // Commands without a document skip this and leave the size as the request had it.
  if (!paths.Document.empty()) {
    FileInfoRecord info;
    files.FileInfo(paths.Document, info);
    // FileInfo reports trouble through the services' error state, so that is asked at once, before
    // another file operation can change it.
    if (files.IoFailed())
      return Fail(o.File + ": cannot be read (error " + std::to_string(files.IoErrorNumber()) + ")");
    run.Request.DocumentSize = info.Size;
  }
  // Whether the run deals in PDF pages: the document decides when there is one, otherwise a PDF
  // pair in the side directory does. The answer picks the wording of the settings line and
  // switches the two checks below.
  const bool pages =
      paths.Document.empty() ? HasPdfPair(files, run.Request.SideDirectory) : IsPdfDocument(files, paths.Document);
  // The settings command is left out, as showing the settings is its own work.
  if (command.Name != "settings") SaySettings(o, command, source, settings.Record, pages);
  // This cannot be refused while the command line is read, because it depends on what the document
  // turns out to be. Other commands are not stopped here.
  if (!o.Sheets.All() && !pages && o.Command == "preview")
    return Usage("preview takes --sheets for a PDF document (a text document's preview is the whole job)");
  // Looked at before the command starts, so that a missing code ends the run before any page goes
  // out. The pitch may come from the file or from --pitch; with 17 the message says there is no
  // code for 17 pitch. PDF pages are let through.
  if (command.SendsText && !pages && PrepareRun(settings.Record).MissingPitchCode()) {
    return Fail("the Custom printer has no code for " + std::to_string(settings.Record.PitchCpi) +
                " pitch; enter it in the program's Printer Setup window or choose another pitch");
  }
  // What the command returns becomes the exit status of the program.
  return command.Run(run);
}

}  // namespace
}  // namespace tvx

// Help and version are answered before the parser's error is looked at, and before any settings or
// printer ports are touched. Otherwise an error ends in the usage status, and a good line goes on
// to Run.
int main(int argc, char** argv) {
  using namespace tvx;
  const CommandLine line = ParseBatchCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.What) {
    case CommandLine::Action::Help:
      // The environment text already ends its last line, so the extra line end makes a blank line
      // before the file paragraph.
      std::cout << kHelp << EnvironmentHelp() << "\n" << ProgramFilesHelp() << "\nSee also: man tarvenix-batch\n";
      return kExitOk;
    case CommandLine::Action::Version:
      std::cout << "tarvenix-batch " << TVX_VERSION << "\n";
      return kExitOk;
    case CommandLine::Action::Run:
      break;
  }
  if (!line.Error.empty()) return Usage(line.Error);
  // Command is dereferenced without a test, so the parser must have set it whenever it asks for a
  // run and leaves Error empty.
  return Run(line.Options, *line.Command);
}
