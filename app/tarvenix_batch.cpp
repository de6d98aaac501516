// tarvenix-batch: the print engine from a shell, with the program's
// settings, printer codes and side files.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/batch_terminal.h"
#include "app/program_files_text.h"
#include "engine/paper_texts.h"
#include "engine/preview.h"
#include "engine/print_job.h"
#include "engine/side_printer.h"
#include "engine/test_sheet.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/fs/host_io.h"
#include "host/lpt/printer_ports.h"
#include "host/term/input_lines.h"
#include "host/term/tty.h"
#include "settings/settings_file.h"

namespace tvx {
namespace {

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitCancelled = 3;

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
    "  testsheet      prints the paper path test sheet on the port (one sheet,\n"
    "                 its front, then its back), asks how it came out and\n"
    "                 stores the paper path it shows for the port\n"
    "  preview FILE OUT.pdf\n"
    "                 renders the whole job as the printed sheets will read,\n"
    "                 page 1, 2, 3 ... with the margins of their sides, into\n"
    "                 OUT.pdf, and prints the page and sheet counts\n"
    "\n"
    "Options:\n"
    "  --settings PRM  parameter file to use instead of the program's TARVENIX.PRM\n"
    "                  (and its name with .pth for the paper paths)\n"
    "  --dir DIR       where SIDE1.PRN and SIDE2.PRN are written and read\n"
    "                  (default: the program's side-file directory, below)\n"
    "  --sheets K-L    print: only sheets K to L (K, or K- to the end), fronts\n"
    "                  then backs, as after a paper jam\n"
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
    "(cups:QUEUE?raw or ?pdf forces either). The paper path of a cut-sheet\n"
    "printer comes from the program's TARVENIX.PTH; the options ?faceup or\n"
    "?facedown (how the sheets land), ?upperside or ?lowerside (the side of\n"
    "the paper the printer prints in its tray), ?rotate or ?norotate (the\n"
    "stack goes back the other end first) override it. print and sides wait\n"
    "until a side's job is completed, showing its states; C and Enter, Ctrl+D\n"
    "at a terminal or Ctrl+C then cancels the job in the queue.\n"
    "At an instruction or a printer error, Enter goes on; C and Enter, or the\n"
    "end of input, cancels. Progress is shown on stderr when it is a terminal.\n"
    "\n"
    "Exit status: 0 done, 1 failed (message on stderr), 2 wrong usage,\n"
    "3 cancelled.\n"
    "\n";

struct Options {
  std::string Command, File, SettingsFile, Dir, Output;
  DocumentEncoding Encoding = DocumentEncoding::Auto;
  SheetRange Sheets;
};

int Usage(const std::string& message) {
  std::cerr << "tarvenix-batch: " << message << "\nTry 'tarvenix-batch --help'.\n";
  return kExitUsage;
}

int Fail(const std::string& message) {
  std::cerr << "tarvenix-batch: " << message << "\n";
  return kExitFailed;
}

std::string AbsoluteHostPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return host::CanonicalHostPath(ec ? path : absolute.string());
}

void PrintFigures(const RunFigures& f, int elapsedSeconds) {
  std::cout << "File Size: " << WithThousands(f.DocumentSize) << " bytes\n"
            << "Bytes Processed: " << WithThousands(f.BytesProcessed) << " bytes\n"
            << "Percent Done: " << PercentText(f) << "%\n"
            << "Elapsed Time: " << ClockText(elapsedSeconds) << "\n"
            << "Working on Side: " << SideNumber(f.CurrentSide) << "\n"
            << "Working on Page: " << f.PageNumber << "\n"
            << "Sheets of Paper Used: " << f.SheetsUsed() << "\n";
}

// The engine names each file by the path it was given; a message shows
// the host path of a file the user named as the user typed it (a DOS path
// stays as the full-screen program says it).
class GivenNames {
 public:
  void Add(const std::string& used, const std::string& given) {
    if (used.starts_with('/') && used != given) names_.emplace_back(used, given);
  }
  std::string In(const std::string& message) const {
    std::string out;
    for (size_t at = 0; at < message.size();) {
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

 private:
  std::vector<std::pair<std::string, std::string>> names_;
};

int Finish(const JobResult& result, const GivenNames& given) {
  if (result.Outcome == RunOutcome::Failed) return Fail(given.In(result.Message));
  if (result.Outcome == RunOutcome::Cancelled) {
    std::cerr << "tarvenix-batch: cancelled\n";
    return kExitCancelled;
  }
  return kExitOk;
}

// Why a path given as a file cannot be used: a directory is not "missing".
std::string NotAFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (ec == std::errc::too_many_symbolic_link_levels) return path + ": too many levels of symbolic links";
  if (st.type() == std::filesystem::file_type::directory) return path + ": is a directory, not a file";
  if (std::filesystem::exists(st)) return path + ": not a regular file";
  return path + ": no such file";
}

// The test sheet on the settings' port; the path it finds is stored in the
// program's paper path file.
int TestSheetCommand(FileServices& files, Settings& settings, TerminalHost& terminal) {
  TerminalTestSheetHost host(terminal, std::cout);
  const int port = settings.Record.PrinterPort;
  const TestSheetResult r = RunTestSheet(files, host, settings.Record, settings.PathOf(port));
  if (r.Outcome == RunOutcome::Failed) return Fail(r.Message);
  if (r.Outcome == RunOutcome::Cancelled) {
    std::cerr << "tarvenix-batch: cancelled\n";
    return kExitCancelled;
  }
  settings.Paths[static_cast<size_t>(std::clamp(port, 1, kPaperPathPorts) - 1)] = r.Path;
  std::cout << "Paper path of LPT" << port << ": " << PaperPathSummary(r.Path) << " (" << PaperPathWords(r.Path)
            << ")\n";
  if (const int error = settings.SavePaperPaths(files); error != 0)
    return Fail(files.HostPath(settings.PaperPathFile()) + ": cannot be written (error " + std::to_string(error) + ")");
  return kExitOk;
}

int Run(const Options& o) {
  std::unique_ptr<host::DriveMap> drives = host::DriveMap::FromEnvironment();
  // A path on a drive keeps its DOS form, byte for byte as the program
  // would use it; any other is reached by its host path, off the drives.
  auto pathOf = [&](const std::string& typed) {
    const std::string hostPath = AbsoluteHostPath(typed);
    const std::string dosPath = drives->DosPathOf(hostPath);
    return dosPath.empty() ? hostPath : dosPath;
  };
  GivenNames given;

  std::string document, settingsFile, sideDir;
  if (!o.File.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.File, ec)) return Fail(NotAFile(o.File));
    document = pathOf(o.File);
    given.Add(document, o.File);
  }
  if (!o.SettingsFile.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.SettingsFile, ec)) return Fail(NotAFile(o.SettingsFile));
    settingsFile = pathOf(o.SettingsFile);
  }
  if (!o.Dir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.Dir, ec)) return Fail(o.Dir + ": no such directory");
    sideDir = pathOf(o.Dir);
    if (sideDir.starts_with('/')) {
      const std::string typed = o.Dir.ends_with('/') ? o.Dir : o.Dir + "/";
      for (Side side : {Side::One, Side::Two})
        for (const std::string& name : {SideFileName(sideDir, side), NewSideFileName(sideDir, side)})
          given.Add(name, typed + name.substr(name.rfind('/') + 1));
    } else {
      while (sideDir.size() > 2 && sideDir.back() == '\\') sideDir.pop_back();
      if (sideDir.size() == 3 && sideDir.back() == '\\') sideDir.pop_back();  // "C:\" -> "C:"
    }
  }

  FileServices files(std::move(drives), host::PrinterPorts::FromEnvironment());
  Settings settings;
  settings.SetLocations(files.ProgramFiles());
  if (settingsFile.empty()) {
    settings.Load(files, "");
  } else {
    int handle = -1;
    files.OpenFile(settingsFile, handle);
    if (handle < 0)
      return Fail(o.SettingsFile + ": cannot be read (error " + std::to_string(files.IoErrorNumber()) + ")");
    std::vector<uint8_t> bytes(SettingsRecord::Size);
    const int64_t n = files.ReadBlock(handle, bytes.data(), static_cast<int64_t>(bytes.size()));
    files.CloseFile(handle);
    if (!settings.TakeRecordBytes(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(std::max<int64_t>(n, 0)))))
      settings.ApplyDefaults();
    // The paper paths beside it: laser.prm, laser.pth.
    const std::string prm = AbsoluteHostPath(o.SettingsFile);
    const size_t dot = prm.find_last_of("./");
    settings.PathFile = (dot != std::string::npos && prm[dot] == '.' ? prm.substr(0, dot) : prm) + ".pth";
    settings.LoadPaperPaths(files);
  }
  if (settings.Repaired) {
    std::cerr << "tarvenix-batch: the parameter file "
              << (settingsFile.empty() ? files.HostPath(settings.ParameterFile()) : o.SettingsFile)
              << " was damaged: the settings no settings window can make were set to their defaults\n";
  }
  if (sideDir.empty()) sideDir = settings.Files.SideFiles;

  JobRequest request;
  request.DocumentPath = document;
  request.SideDirectory = sideDir;
  request.Encoding = o.Encoding;
  request.Path = settings.PathOf(settings.Record.PrinterPort);
  if (!document.empty()) {
    FileInfoRecord info;
    files.FileInfo(document, info);
    if (files.IoFailed())
      return Fail(o.File + ": cannot be read (error " + std::to_string(files.IoErrorNumber()) + ")");
    request.DocumentSize = info.Size;
  }

  term::InputLines input;
  TerminalHost host(input, std::cout, std::cerr, term::StandardErrorIsTerminal());
  const RunSetup setup = PrepareRun(settings.Record);
  if (o.Command != "sides" && setup.MissingPitchCode()) {
    return Fail("the Custom printer has no code for " + std::to_string(settings.Record.PitchCpi) +
                " pitch; enter it in the program's Printer Setup window or choose another pitch");
  }

  if (o.Command == "analyze") {
    request.Mode = AnalyzeOnly;
    const JobResult r = RunEngineJob(files, host, settings.Record, request);
    if (r.Outcome == RunOutcome::Finished) PrintFigures(r.Figures, host.ElapsedSeconds());
    return Finish(r, given);
  }
  if (o.Command == "preview") {
    const std::string pdfPath = AbsoluteHostPath(o.Output);
    given.Add(pdfPath, o.Output);
    const PreviewResult r = RunPreview(files, host, settings.Record, document, request.DocumentSize, pdfPath);
    if (r.Outcome == RunOutcome::Failed) return Fail(given.In(r.Message));
    if (r.Outcome == RunOutcome::Cancelled) return Finish(JobResult{RunOutcome::Cancelled, {}, 0, {}}, given);
    std::cout << o.Output << ": " << r.Pages << (r.Pages == 1 ? " page" : " pages") << " on " << r.Sheets
              << (r.Sheets == 1 ? " sheet" : " sheets") << " of paper.\n";
    return kExitOk;
  }
  if (o.Command == "files") {
    request.Mode = PrintToFiles;
    const JobResult r = RunEngineJob(files, host, settings.Record, request);
    if (r.Outcome == RunOutcome::Finished) {
      std::cout << "SIDE1.PRN and SIDE2.PRN written in " << files.HostPath(sideDir) << ": " << r.Figures.PageNumber
                << (r.Figures.PageNumber == 1 ? " page" : " pages") << " begun, " << r.Sheets
                << (r.Sheets == 1 ? " sheet" : " sheets") << " of paper.\n";
    }
    return Finish(r, given);
  }
  if (o.Command == "testsheet") return TestSheetCommand(files, settings, host);
  if (o.Command == "print") {
    request.Sheets = o.Sheets;
    // A rendered run says how many sheets to load once the fronts are laid out.
    if (!PortRendersPages(files, settings.Record.PrinterPort) &&
        !host.Instruct(PrintSideOneText(), "Press Enter to print Side One, or type C and Enter to cancel:")) {
      std::cerr << "tarvenix-batch: cancelled\n";
      return kExitCancelled;
    }
    request.Mode = PrintToPrinter;
    const JobResult r = RunEngineJob(files, host, settings.Record, request);
    if (r.Outcome == RunOutcome::Finished && !o.Sheets.All() && o.Sheets.First > r.Sheets)
      return Fail(o.File + " has " + std::to_string(r.Sheets) + (r.Sheets == 1 ? " sheet" : " sheets") +
                  ": nothing was printed");
    return Finish(r, given);
  }
  request.Mode = PrintFromFiles;
  return Finish(RunEngineJob(files, host, settings.Record, request), given);
}

}  // namespace
}  // namespace tvx

int main(int argc, char** argv) {
  using namespace tvx;
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp << EnvironmentHelp() << "\n" << ProgramFilesHelp() << "\nSee also: man tarvenix-batch\n";
      return kExitOk;
    }
    if (a == "--version") {
      std::cout << "tarvenix-batch " << TVX_VERSION << "\n";
      return kExitOk;
    }
    if (a == "--settings" || a == "--dir") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      (a == "--dir" ? o.Dir : o.SettingsFile) = args[++i];
    } else if (a.starts_with("--settings=")) {
      o.SettingsFile = a.substr(11);
    } else if (a.starts_with("--dir=")) {
      o.Dir = a.substr(6);
    } else if (a == "--sheets" || a.starts_with("--sheets=")) {
      if (a == "--sheets" && i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string value = a == "--sheets" ? args[++i] : a.substr(9);
      if (!ParseSheetRange(value, o.Sheets))
        return Usage("--sheets takes K-L, K or K- (sheets counted from 1), not " + value);
    } else if (a == "--encoding" || a.starts_with("--encoding=")) {
      if (a == "--encoding" && i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string value = a == "--encoding" ? args[++i] : a.substr(11);
      if (!ParseDocumentEncoding(value, o.Encoding))
        return Usage("unknown encoding " + value + " (utf-8, cp437 or auto)");
    } else if (a.starts_with("-") && a != "-") {
      return Usage("unknown option " + a);
    } else if (o.Command.empty()) {
      o.Command = a;
    } else if (o.File.empty()) {
      o.File = a;
    } else if (o.Command == "preview" && o.Output.empty()) {
      o.Output = a;
    } else {
      return Usage("too many arguments");
    }
  }
  if (o.Command.empty()) return Usage("no command given");
  if (o.Command != "analyze" && o.Command != "files" && o.Command != "print" && o.Command != "sides" &&
      o.Command != "preview" && o.Command != "testsheet")
    return Usage("unknown command " + o.Command);
  if ((o.Command == "sides" || o.Command == "testsheet") && !o.File.empty()) return Usage(o.Command + " takes no FILE");
  if (o.Command != "sides" && o.Command != "testsheet" && o.File.empty()) return Usage(o.Command + " needs a FILE");
  if (!o.Sheets.All() && o.Command != "print")
    return Usage("--sheets goes with print (side files do not say where each page's printer modes begin)");
  if (o.Command == "preview" && o.Output.empty()) return Usage("preview needs a FILE and an OUT.pdf");
  return Run(o);
}
