// tarvenix: prints plain-text documents on both sides of the paper.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_files_text.h"
#include "engine/file_io.h"
#include "engine/pdf_job.h"
#include "engine/utf8_document.h"
#include "host/fs/drive_map.h"
#include "host/fs/host_io.h"
#include "host/shell/shell.h"
#include "host/term/terminal_backend.h"
#include "print_screens/port_choices.h"
#include "print_screens/print_commands.h"
#include "print_screens/test_sheet_screens.h"
#include "program/program.h"
#include "program/settings_error.h"
#include "settings_windows/code_filter_window.h"
#include "settings_windows/page_layout_window.h"
#include "settings_windows/printer_setup_window.h"
#include "viewer/file_viewer.h"
#include "viewer/help.h"

// Flags are answered first, then the terminal is opened and the shared objects are built on it,
// and last the commands are wired up and handed to the program's loop. The command lambdas capture
// these locals by reference, so the locals must be declared before the program and live until main
// returns.
int main(int argc, char** argv) {
  using namespace tvx;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A word naming an existing file or directory is a document, not flags.
  const CommandLine line = ReadCommandLine(args, [](const std::string& word) {
    host::HostStat st;
    return host::StatHost(word, st) == 0 && st.Kind != host::EntryKind::Other;
  });
  // The document and the drives warning are filled in after parsing, because parsing returns a
  // whole new set of flags.
  StartFlags flags = ParseStartFlags(line.FlagLine);
  flags.StartDocument = line.Document;
  if (const char* spec = std::getenv("TARVENIX_DRIVES")) {
    flags.DrivesWarning = WrapMessage(host::DriveMap::SpecWarning(spec), 58);
    // A box taller than the screen would not show; the start says enough.
    constexpr size_t kMostLines = 10;
    if (flags.DrivesWarning.size() > kMostLines) {
      // Ten lines remain in all: of fourteen, the first nine are kept and the dots take the tenth.
      flags.DrivesWarning.resize(kMostLines - 1);
      flags.DrivesWarning.push_back("...");
    }
  }
  // Version and usage return before the terminal is opened, so they do not depend on having one.
  if (flags.Version) {
    std::printf("tarvenix %s\n", TVX_VERSION);
    return 0;
  }
  if (flags.Usage) {
    std::printf("%s\n", UsageText().c_str());
    if (flags.LinuxHelp)
      std::printf("\n%s\n%s\nSee also: man tarvenix\n", EnvironmentHelp().c_str(), ProgramFilesHelp().c_str());
    return 0;
  }

  std::string error;
  std::unique_ptr<term::TerminalBackend> terminal = term::TerminalBackend::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "tarvenix: %s\n", error.c_str());
    return 1;
  }
  Console con(*terminal);
  FileServices files;
  Colours colours;
  ListWindow windows(con, colours);
  Menus menus(con, colours);
  Settings settings;

  ProgramCommands commands;
  commands.RunInterpreter = [&con](const std::string& banner) {
    // The interpreter shares this terminal, so the backend lets go of it first and takes it back
    // when the interpreter has ended.
    con.Backend().Suspend();
    host::RunCommandInterpreter(banner);
    con.Backend().Resume();
  };

  // The viewer and the help system; the help keys reach every window.
  HelpSystem help(con, files, colours, windows, menus, settings.Files);
  ConnectHelp(windows, help);
  commands.FileViewer = [&](const std::string& fileName) {
    windows.StatusLine(ViewFileKeyHelp());
    ViewerServices services{con, files, settings.Files.HelpIndex};
    // A UTF-8 file shows as it prints, judged by its first megabyte.
    services.readsUtf8 = [&](int handle) {
      FileDocument document(files, handle);
      const bool utf8 = ReadsAsUtf8(document, int64_t{1} << 20);
      // The check reads through the handle it was given, so the position is put back to the start
      // for whoever reads next.
      files.Seek(handle, 0);
      return utf8;
    };
    services.utf8Text = [](std::string_view text) { return Utf8TextToCp437(text); };
    services.showHelp = [&](int topic) { help.ShowHelp(topic); };
    int mode = 0;
    if (IsPdfDocument(files, fileName)) {
      // A PDF document shows its text page by page, from a file made for it.
      std::string reason;
      const std::string textFile = PdfViewFile(files, fileName, settings.Files.HelpIndex, reason);
      // An empty name means that no text file could be made, and the reason says why. The user has
      // then been told in a window, so this returns true: false is kept for the viewer's refusal.
      if (textFile.empty()) {
        ShowPagesError(con, colours, windows, fileName, reason);
        return true;
      }
      services.titlePath = fileName;
      FileViewer(services, textFile, 78, 22, colours.ChooseAttr(48, 7), 0, mode, 0);
      // Deleted after the viewer returns, since the viewer shows the text from this file.
      files.DeleteFile(textFile);
      return mode != kViewerRefused;
    }
    FileViewer(services, fileName, 78, 22, colours.ChooseAttr(48, 7), 0, mode, 0);
    // mode comes back from the viewer; the open error is shown when it is still 0 and the file
    // services report a failure.
    if (mode == 0 && files.IoFailed()) ShowOpenError(con, colours, windows, fileName, files.IoErrorNumber());
    return mode != kViewerRefused;
  };
  commands.ShowHelp = [&](int topic) { help.ShowHelp(topic); };
  commands.ContextHelpKeys = [&](int topic, int& init, std::string& key) { help.ContextHelpKeys(topic, init, key); };

  // The settings windows of the Options menu.
  SettingsWindowServices settingsWindows{con, colours, windows, settings.Record, commands.ContextHelpKeys};
  commands.SetPageLayout = [&settingsWindows] { SetPageLayoutWindow(settingsWindows); };
  commands.RemoveCodesWindow = [&settingsWindows] { RemoveCodesWindow(settingsWindows); };
  commands.PrinterSetup = [&] {
    const PaperPathServices paper{&settings.Paths, [&](int port, PaperPath& path) {
                                    PrintScreens screens{con, colours, windows};
                                    return TestSheetScreens(screens, files, settings.Record, port, path);
                                  }};
    PrinterSetupWindow(
        settingsWindows, PortChoices(files), [&] { SaveSettingsReporting(con, colours, windows, files, settings); },
        paper);
  };

  // The print commands of the Print and File menus.
  commands.PrintCommand = [&](int mode, const std::string& listLine) {
    PrintCommandServices print{con, colours, windows, files, settings, settingsWindows.helpKeys, [&] {
                                 SaveSettingsReporting(con, colours, windows, files, settings);
                               }};
    // The command works on a copy, so nothing it does to the entry reaches the caller's line.
    std::string entry = listLine;
    RunPrintCommand(print, mode, entry);
  };

  Program program(con, files, colours, windows, menus, settings, flags, std::move(commands));
  // This can be set only now, since the lambda needs the program to exist; it comes before StartUp
  // so that help shown from then on can reach the screen flags.
  help.SetScreenFlag = [&program](int flag, bool on) { program.SetScreenFlag(flag, on); };
  program.StartUp(files.ProgramFiles());
  program.MainLoop();
  return 0;
}
