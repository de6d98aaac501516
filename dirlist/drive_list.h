#pragma once
// The drive line of the main screen (row 3): " Drive: " and " X " for every
// available drive letter, and picking a drive from it with the mouse or with
// Ctrl and a letter.
#include <array>
#include <string>

#include "host/file_services.h"
#include "ui/colours.h"
#include "ui/console.h"

namespace tvx {

inline constexpr int kDriveLineRow = 3;

// " Drive: " + " X " for each letter A..Z that is not in ignoredDrives and
// that the file services report as present.
std::string BuildDriveList(FileServices& files, const std::array<char, 26>& ignoredDrives);

// Row 3, columns 2 to 79 in attribute 112: the drive list filled up with "░"
// to 78 characters.
void WriteDriveLine(Console& con, const std::string& driveList);

// Paints the three cells of the drive's letter on row 3 with attr (the drive
// line's own letters are searched from its 7th character on).
void PaintDriveCells(Console& con, const std::string& driveList, char letter, ScreenAttr attr);

// Lets the user pick a drive: a click on its letters on row 3, or Ctrl and
// its letter (held Ctrl keeps asking). pendingKey is a key already read
// with Ctrl held (the terminal delivers the letter together with Ctrl); it
// is tried first. Returns the chosen letter's code, or 0.
int PickDrive(Console& con, const Colours& colours, const std::string& driveList, const std::string& pendingKey = "");

}  // namespace tvx
