/*
 * Turns the paper path facts of the printer ports into text and back. PaperPathWords writes the
 * words that ApplyPaperPathWord accepts, so a spelling changed in one must change in the other, or
 * a saved fact falls back to its default when read. Reading applies words left to right, so the
 * later of two opposing words wins.
 */
#include "settings/paper_path.h"

#include <algorithm>

namespace tvx {

bool ApplyPaperPathWord(PaperPath& path, std::string_view word) {
  struct Word {
    std::string_view text;
    // Pointer to member, so one loop can set whichever fact the word names.
    bool PaperPath::*fact;
    bool value;
  };
  static constexpr Word kWords[] = {
      {"faceup", &PaperPath::FaceUp, true},
      {"facedown", &PaperPath::FaceUp, false},
      {"upperside", &PaperPath::PrintsUpperSide, true},
      {"lowerside", &PaperPath::PrintsUpperSide, false},
      {"rotate", &PaperPath::RotateBacks, true},
      {"norotate", &PaperPath::RotateBacks, false},
  };
  for (const Word& w : kWords) {
    if (w.text != word) continue;
    path.*w.fact = w.value;
    return true;
  }
  return false;
}

std::string PaperPathWords(const PaperPath& path) {
  return std::string(path.FaceUp ? "faceup" : "facedown") + (path.PrintsUpperSide ? ",upperside" : ",lowerside") +
         (path.RotateBacks ? ",rotate" : ",norotate");
}

std::string PaperPathSummary(const PaperPath& path) {
  std::string text = path.FaceUp ? "face up" : "face down";
  // Only the true case is named here; a lower side printer gets no mention.
  if (path.PrintsUpperSide) text += ", prints the upper side";
  if (path.RotateBacks) text += ", backs turned";
  return text;
}

std::string PaperPathsText(const PaperPaths& paths) {
  std::string text;
  for (int port = 1; port <= kPaperPathPorts; ++port)
    text += "LPT" + std::to_string(port) + "=" + PaperPathWords(paths[static_cast<size_t>(port - 1)]) + "\r\n";
  return text;
}

PaperPaths ReadPaperPaths(std::string_view text) {
  PaperPaths paths{};
  while (!text.empty()) {
    const size_t end = std::min(text.find_first_of("\r\n"), text.size());
    std::string_view line = text.substr(0, end);
    // Clamped because a last line without a separator has end + 1 past the text. Of a CR LF pair,
    // the LF leaves an empty line, which the length test drops.
    text.remove_prefix(std::min(text.size(), end + 1));
    if (line.size() < 5 || line.substr(0, 3) != "LPT" || line[4] != '=') continue;
    const int port = line[3] - '0';
    if (port < 1 || port > kPaperPathPorts) continue;
    PaperPath& path = paths[static_cast<size_t>(port - 1)];
    line.remove_prefix(5);
    while (!line.empty()) {
      const size_t comma = std::min(line.find(','), line.size());
      ApplyPaperPathWord(path, line.substr(0, comma));
      line.remove_prefix(std::min(line.size(), comma + 1));
    }
  }
  return paths;
}

}  // namespace tvx
