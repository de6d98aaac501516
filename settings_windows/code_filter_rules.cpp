/*
 * Turns a two-flag choice into the text rows of a list, and a picked row back into the choice.
 * BuildFilterRows renders the check marks afresh from the flags, and ChooseFilterRow replaces both
 * flags together. Neither keeps any state, so a caller applies the pick and then builds the rows
 * again to show it.
 */
#include "settings_windows/code_filter_rules.h"

namespace tvx {

namespace {

constexpr char kLocked = static_cast<char>(255);
constexpr char kCheck = static_cast<char>(251);

}  // namespace

std::vector<std::string> BuildFilterRows(const CodeFilterChoice& c) {
  const std::string q = "\"";
  std::vector<std::string> rows = {
      "",
      "This option determines how the program will treat any printer",
      "instructions it finds mixed in with the text. It can only",
      "remove or translate from IBM and EPSON codes at this time.  If",
      "the codes in the file are compatible with your printer, then",
      "the file can always be printed AS IS, as long as you have set",
      "up your printer properly (See " + q + "Printer Setup" + q + " under the",
      q + "Options" + q + " menu).  If the file does not contain any codes at",
      "all, then the results will be the same with any option.",
  };
  for (int i = 1; i <= 8; ++i) rows[i] += kLocked;
  rows.push_back(std::string(48, '\xCD') + "\xD1" + std::string(13, '\xCD'));
  rows.push_back("1.       Remove all IBM or EPSON Printer codes: \xB3  ");
  rows.push_back("2.  Translate codes when possible, remove rest: \xB3  ");
  rows.push_back(std::string(48, '\xC4') + "\xC5" + std::string(13, '\xC4'));
  rows.push_back("3.                            Print file AS-IS: \xB3  ");
  rows.push_back(std::string(31, '\xCD') + "\xCB" + std::string(16, '\xCD') + "\xCF" + std::string(14, '\xCD'));
  rows.push_back(std::string(1, kLocked) + "        OK [ENTER key]        \xBA        CANCEL [ESC key] ");

  // R on marks row 10 and R off marks row 13. T marks row 11 and takes the mark off row 10, but
  // leaves row 13 as R set it.
  bool mark10 = c.R, mark13 = !c.R, mark11 = false;
  if (c.T) {
    mark11 = true;
    mark10 = false;
  }
  // The three option rows are built 51 characters long, so index 50 is their last blank, two
  // places after the vertical bar.
  rows[10][50] = mark10 ? kCheck : ' ';
  rows[11][50] = mark11 ? kCheck : ' ';
  rows[13][50] = mark13 ? kCheck : ' ';
  return rows;
}

void ChooseFilterRow(int row, CodeFilterChoice& c) {
  switch (row) {
    case 10:
      c = {true, false};
      break;
    case 11:
      c = {true, true};
      break;
    case 13:
      c = {false, false};
      break;
    default:
      break;
  }
}

}  // namespace tvx
