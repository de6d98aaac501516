#pragma once
// The Linux side of the two programs' help: the environment variables and
// where this user's settings, help index, side files and manual are.
#include <string>

namespace tvx {

// "Environment:" and "Files:" paragraphs, each line ending in "\n"; the
// files with this user's real paths.
std::string EnvironmentHelp();
std::string ProgramFilesHelp();

}  // namespace tvx
