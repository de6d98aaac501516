#pragma once
// What the user does with the paper of a rendered (cut-sheet) run, step by
// step, for a paper path: the moves between the sides and after the last.
// The instruction windows are written from these steps, and the tests run
// the same steps on a model of a paper stack.
#include <cstdint>
#include <vector>

#include "settings/paper_path.h"

namespace tvx {

enum class StackStep {
  TakeFromOutputTray,  // take the printed stack out of the output tray
  TurnOverLongEdge,    // turn it over as the page of a book (same end first)
  TurnOverShortEdge,   // turn it over end over end (the other end first)
  TurnRound,           // turn it round on the table (the other end first)
  KeepAsItLies,        // neither turned over nor round
  SetAsideTopSheets,   // the sheets on top have no back: put them aside
  PutInPaperTray,      // put the stack into the paper tray
  LeaveLastInTray,     // the sheets at the bottom have no back: they stay in the tray
  PutAsideUnder,       // put the sheets set aside (or left in the tray) under the stack
};

struct StackPlan {
  // Between the sides, in order.
  std::vector<StackStep> BeforeBacks;
  // After the backs: the stack in reading order, page 1 on top.
  std::vector<StackStep> Finish;
  // Sheets without a back (the last of an odd count): on top of the stack
  // as it goes back in (set aside), or at its bottom (left in the tray).
  int64_t SheetsWithoutBack = 0;
};

// fronts, backs: the pages of each side (backs <= fronts).
StackPlan PlanStack(const PaperPath& path, int64_t fronts, int64_t backs);

}  // namespace tvx
