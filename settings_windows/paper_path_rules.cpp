/*
 * Turns a paper path into the 52-column rows of its window, and a chosen row back into a change of
 * the path. Each fact is one bool shown as two opposite rows, so exactly one row of a pair carries
 * the tick. Separators count as rows too, which is why choice "3." stands on row 4.
 */
#include "settings_windows/paper_path_rules.h"

namespace tvx {
namespace {

constexpr char kCheck = static_cast<char>(251);
constexpr size_t kText = 50;

// Pads to 50 columns, then adds the rule and the tick. The text may not exceed 50 characters, as
// the padding length is unsigned; choice 6 fills them exactly.
std::string Choice(const std::string& text, bool on) {
  return text + std::string(kText - text.size(), ' ') + "\xB3" + (on ? kCheck : ' ');
}

std::string Separator() { return std::string(50, '\xC4') + "\xC5\xC4"; }

}  // namespace

std::vector<std::string> BuildPaperPathRows(const PaperPath& path) {
  return {
      "",
      Choice("1. Sheets land printed side DOWN in the out tray", !path.FaceUp),
      Choice("2. Sheets land printed side UP in the out tray", path.FaceUp),
      Separator(),
      Choice("3. It prints the side facing DOWN in its tray", !path.PrintsUpperSide),
      Choice("4. It prints the side facing UP in its tray", path.PrintsUpperSide),
      Separator(),
      Choice("5. The stack goes back in the same end first", !path.RotateBacks),
      Choice("6. It goes back the other end first (backs turned)", path.RotateBacks),
      Separator(),
      Choice("7. Print a test sheet: it finds all this out", false),
      std::string(26, '\xCD') + "\xCB" + std::string(23, '\xCD') + "\xCF\xCD",
      "\xFF     OK [ENTER key]      \xBA      CANCEL [ESC key]",
  };
}

void ChoosePaperPathRow(int row, PaperPath& path) {
  switch (row) {
    case 1:
    case 2:
      path.FaceUp = row == 2;
      break;
    case 4:
    case 5:
      path.PrintsUpperSide = row == 5;
      break;
    case 7:
    case 8:
      path.RotateBacks = row == 8;
      break;
    default:
      break;
  }
}

std::string PaperPathSetupRow(int port, const PaperPath& path) {
  std::string text = "Paper path of LPT" + std::to_string(port) + ": " + PaperPathSummary(path);
  // A text of 55 characters becomes 46 plus the dots, 49 again. The cut must precede the padding,
  // whose unsigned length would wrap round.
  if (text.size() > 49) text = text.substr(0, 46) + "...";
  return text + std::string(49 - text.size(), ' ') + " \xB3 ";
}

}  // namespace tvx
