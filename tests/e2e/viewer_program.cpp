// The program with View File and help wired to the file viewer and the help
// system, for the end-to-end tests of the viewer. app/main.cpp wires them
// the same way.
#include <cstdio>
#include <string>
#include <vector>

#include "host/shell/shell.h"
#include "host/term/terminal_backend.h"
#include "settings/program.h"
#include "viewer/file_viewer.h"
#include "viewer/help.h"

int main(int argc, char** argv) {
  using namespace tvx;
  // The program's own name in argv[0] is left out, so the start flags are parsed from the user's
  // arguments alone.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const StartFlags flags = ParseStartFlags(CommandLineOf(args));
  std::string error;
  std::unique_ptr<term::TerminalBackend> terminal = term::TerminalBackend::Open(error);
  // A null terminal means that Open failed and left its reason in error; this test has to come
  // before Console is built from *terminal.
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Console con(*terminal);
  FileServices files;
  Colours colours;
  Windows windows(con, colours);
  Menus menus(con, colours);
  Settings settings;

  HelpSystem help(con, files, colours, windows, menus, settings.ProgramDirectory);
  // The help system is built from windows, so windows can learn of it only afterwards, in this
  // second step.
  ConnectHelp(windows, help);
  ProgramCommands commands;
  commands.FileViewer = [&](const std::string& fileName) {
    ViewerServices services{con, files, settings.ProgramDirectory};
    int mode = 0;
    FileViewer(services, fileName, 78, 22, colours.ChooseAttr(48, 7), 0, mode, 0);
    // FileViewer sets mode; the command returns false only when it comes back as kViewerRefused.
    return mode != kViewerRefused;
  };
  commands.ShowHelp = [&](int topic) { help.ShowHelp(topic); };
  commands.ContextHelpKeys = [&](int& topic, int& init, std::string& key) { help.ContextHelpKeys(topic, init, key); };
  commands.RunInterpreter = [&con](const std::string& banner) {
    // The interpreter needs the terminal for itself, so the backend lets go of it first and takes
    // it back afterwards.
    con.Backend().Suspend();
    host::RunCommandInterpreter(banner);
    con.Backend().Resume();
  };

  // The commands hold references to con, files, colours, help and settings, which are declared
  // earlier and so outlive program.
  Program program(con, files, colours, windows, menus, settings, flags, std::move(commands));
  program.StartUp(files.ProgramPath());
  program.MainLoop();
  return 0;
}
