#pragma once
// How a cut-sheet printer's paper runs, as far as printing both sides by
// hand needs it, one per printer port. The orders of the sides and the
// moves the user makes with the stack all follow from three facts:
//   FaceUp           the sheets land printed side up in the output tray
//                    (each on top of the one before)
//   PrintsUpperSide  the printer prints the side of a sheet that faces up
//                    in its paper tray (it takes the top sheet first)
//   RotateBacks      the stack goes back in the other end first (end over
//                    end, or turned round), so the backs are printed turned
//                    180 degrees
// The fronts and backs go in the order that leaves the finished stack in
// reading order, with nothing to sort by hand.
#include <array>
#include <string>
#include <string_view>

namespace tvx {

struct PaperPath {
  bool FaceUp = false;
  bool PrintsUpperSide = false;
  bool RotateBacks = false;

  // The printed stack is turned over before it goes back into the paper
  // tray: the printed sides must face away from the side the printer prints.
  bool TurnStackForBacks() const { return FaceUp == PrintsUpperSide; }
  // The order of the jobs' pages (rendered destinations only).
  bool FrontsLastFirst() const { return !PrintsUpperSide; }
  bool BacksLastFirst() const { return !FaceUp; }
  // The finished stack is turned over to read it (it lies backs up).
  bool TurnFinishedStack() const { return FaceUp; }

  bool operator==(const PaperPath&) const = default;
};

constexpr int kPaperPathPorts = 3;
using PaperPaths = std::array<PaperPath, kPaperPathPorts>;

// Applies one word of a destination's options or of the paper path file:
// faceup, facedown, upperside, lowerside, rotate, norotate. False for any
// other word (the path is unchanged).
bool ApplyPaperPathWord(PaperPath& path, std::string_view word);
// The path as those words, "facedown,lowerside,norotate".
std::string PaperPathWords(const PaperPath& path);
// A short description for the screen: "face down", "face up, backs turned".
std::string PaperPathSummary(const PaperPath& path);

// The paper path file TARVENIX.PTH, kept beside TARVENIX.PRM so that the
// 157-byte record stays as every version reads and writes it: one line a
// port, "LPT1=facedown,lowerside,norotate". Lines and words it does not
// know leave the defaults.
std::string PaperPathsText(const PaperPaths& paths);
PaperPaths ReadPaperPaths(std::string_view text);

}  // namespace tvx
