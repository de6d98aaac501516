#pragma once
// Running the user's command interpreter in the terminal for the DOS shell.
#include <string>

namespace tvx::host {

// $SHELL when it is set and not empty, else /bin/sh.
std::string CommandInterpreterPath();

// Clears the terminal, writes the banner at the top left in bright white on
// black, then runs the command interpreter without a command and waits for it
// to end. The terminal must already be in its normal mode. Interrupt and quit
// signals from the keyboard go to the shell only. Returns the interpreter's
// exit status, or -1 when it could not be started (the banner stays and the
// failure is reported on the terminal).
int RunCommandInterpreter(const std::string& banner);

}  // namespace tvx::host
