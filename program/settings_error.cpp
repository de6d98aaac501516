/*
 * Saves the settings and, when the save gives back an error, names the file and the error in a
 * message box; a save that works shows nothing.
 */
#include "program/settings_error.h"

namespace tvx {
namespace {

constexpr size_t kLineWidth = 56;

// Makes a text exactly 56 columns wide. A longer one loses its start, so a path keeps its file
// name: 60 characters become three dots and the last 53.
std::string Line(std::string text) {
  if (text.size() > kLineWidth) text = "..." + text.substr(text.size() - (kLineWidth - 3));
  text.resize(kLineWidth, ' ');
  return text;
}

}  // namespace

void ShowSettingsError(Console& con, Colours& colours, ListWindow& windows, FileServices& files,
                       const std::string& parameterFile, int error) {
  auto& palette = colours.Palette;
  palette[2] = palette[3] = colours.ChooseAttr(12, 15);
  if (colours.ColourScreen == 0) palette[5] = 112;
  con.Chime(6);
  windows.ShowMessage(
      10, " Settings Error ",
      {Line("The settings could not be saved in the file"), Line(files.ShownPath(parameterFile, kLineWidth)),
       Line("because of this error: " + IoErrorText(error) + ".")},
      MessageButtons::Ok, 0);
  // Entry 5 gets a fixed choice here, not the value it held before the call.
  palette[5] = colours.ChooseAttr(71, 15);
}

int SaveSettingsReporting(Console& con, Colours& colours, ListWindow& windows, FileServices& files,
                          Settings& settings) {
  const int error = settings.SaveSettings(files, colours.ColourScreen);
  if (error != kIoOk) ShowSettingsError(con, colours, windows, files, settings.ParameterFile(), error);
  return error;
}

}  // namespace tvx
