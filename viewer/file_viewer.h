#pragma once
// The file viewer: a text file of any length in a framed window with scroll
// bars, scrolled by line, page and column and searched with F3. Only the
// lines on show are held; the rest is found again through the line index.
#include <functional>
#include <string>
#include <string_view>

#include "host/file_services.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/listbox.h"

namespace tvx {

struct ViewerServices {
  Console& con;
  FileServices& files;
  // Where help.ndx lives (help mode only, ProgramLocations::HelpIndex), no
  // trailing "\".
  std::string helpIndexDirectory;
  // UTF-8 files as the print engine reads them (set by the program; unset,
  // every file is shown byte for byte): whether the file open at a handle
  // is UTF-8, and the CP437 text of one of its lines.
  std::function<bool(int handle)> readsUtf8 = {};
  std::function<std::string(std::string_view)> utf8Text = {};
  // The path the title names when the window shows another file for it (a
  // PDF document's text, made into a file of its own); "" names the file.
  std::string titlePath = {};
  // Help for the viewer's keys (F1, Shift+F1, "?") in a plain file's view;
  // unset, or in help mode, they do nothing.
  std::function<void(int topic)> showHelp = {};
};

// Mode value returned when a line of the file is too long to be read.
inline constexpr int kViewerRefused = -1;

// Opens the window with its top-left frame corner at the cursor, runs until
// Esc (or the right mouse button) and puts back what the window covered.
// width, rows: the text area (the frame adds a cell on every side). clean:
// non-zero shows control characters as blanks and high characters without
// bit 7. mode: in 0; out unchanged, or kViewerRefused (error status 14, the
// window left on the screen). helpLine: 0 for a plain file; else help mode:
// title "HELP" with a line counter, the index from help.ndx (built when it
// is missing) and the window opened at that line.
void FileViewer(ViewerServices& services, const std::string& path, int width, int rows, ScreenAttr attr, int clean,
                int& mode, int helpLine);

// The " File Error " box for a file the viewer could not open at all (gone,
// or not readable): the reason for error status `error` and the name.
void ShowOpenError(Console& con, Colours& colours, ListWindow& windows, const std::string& fileName, int error);
// The File Error box for a document of pages (a PDF) whose text cannot be
// shown: why, and its name.
void ShowPagesError(Console& con, Colours& colours, ListWindow& windows, const std::string& fileName,
                    const std::string& reason);

// The viewer's key help for row 25: " ↑↓↔, <Ctrl><←→>, <PgUp>, ...".
std::string ViewerKeyHelp();
// View File's: the same keys and F2, which wraps the lines (help has none).
std::string ViewFileKeyHelp();

}  // namespace tvx
