/*
 * Builds the text of the drive line, prints it on its row and maps between screen columns and
 * drive letters. The functions share one layout: an 8-character label, then three characters per
 * drive, printed from column 2, so the character at 0-based index p stands in column p + 2. A
 * change to the label or the cell width must be made in all of them.
 */
#include "dirlist/drive_list.h"

#include <algorithm>
#include <cctype>

namespace tvx {

std::string BuildDriveList(FileServices& files, const std::array<char, 26>& ignoredDrives) {
  std::string list = " Drive: ";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    bool ignored = std::find(ignoredDrives.begin(), ignoredDrives.end(), letter) != ignoredDrives.end();
    if (!ignored && files.DriveExists(letter) != 0) list += std::string(" ") + letter + " ";
  }
  return list;
}

void WriteDriveLine(Console& con, const std::string& driveList) {
  // Cut before filling, or the fill length would wrap below zero: 26 drives need 86 characters.
  std::string line = driveList.substr(0, 78);
  line.append(78 - line.size(), '\xB0');
  con.PrintAt(line, kDriveLineRow, 2, 112);
}

void PaintDriveCells(Console& con, const std::string& driveList, char letter, ScreenAttr attr) {
  // Starting here also skips the D of the label, which would otherwise be taken for drive D.
  size_t pos = driveList.find(letter, 6);  // past " Drive:"
  if (pos == std::string::npos) return;
  // This is the blank before the letter: the first drive has index 9, so columns 10 to 12 are
  // painted.
  int col = static_cast<int>(pos) + 1;  // the list starts at column 2
  con.PaintRect(kDriveLineRow, col, kDriveLineRow, col + 2, attr);
}

int PickDrive(Console& con, const Colours& colours, const std::string& driveList, const std::string& pendingKey) {
  const int lastColumn = static_cast<int>(driveList.size()) + 1;
  char chosen = 0;
  std::string key = pendingKey;
  bool first = true;
  bool failed = false;
  // Runs at least once; further passes need Ctrl held down.
  while (chosen == 0 && !failed && (first || con.CtrlDown() != 0)) {
    first = false;
    int x, y, buttons;
    con.MouseState(x, y, buttons);
    if (key.empty()) key = con.InKey();
    int row = MouseCell(y), col = MouseCell(x);
    if (buttons != 0 && row == kDriveLineRow && col >= 10 && col <= lastColumn) {
      // Rounds a click to the letter of its cell: columns 10 to 12 give index 9, columns 13 to 15
      // give 12.
      const int letter = (col - 10) / 3 * 3 + 9;  // 0-based
      const size_t index = static_cast<size_t>(letter);
      if (index < driveList.size()) chosen = driveList[index];
    } else if (key.size() == 1) {
      int code = static_cast<unsigned char>(key[0]);
      if (code < 159) {
        // Ctrl with a letter arrives as a control code: Ctrl+C is 3, and 3 + 64 is "C".
        char letter = static_cast<char>(std::toupper(code < 32 ? code + 64 : code));
        size_t pos = letter >= 'A' && letter <= 'Z' ? driveList.find(letter, 9) : std::string::npos;
        if (pos == std::string::npos) {
          failed = true;
        } else {
          chosen = letter;
        }
      }
    }
    // Clears pendingKey's copy after its one try, so the next pass reads a new key.
    key.clear();
  }
  if (chosen == 0) return 0;
  con.PaintRect(kDriveLineRow, 2, kDriveLineRow, 79, 112);
  PaintDriveCells(con, driveList, chosen, colours.ChooseAttr(71, 15));
  WaitMouseRelease(con);
  PaintDriveCells(con, driveList, chosen, 7);
  return chosen;
}

}  // namespace tvx
