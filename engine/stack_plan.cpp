#include "engine/stack_plan.h"

#include <algorithm>

namespace tvx {

StackPlan PlanStack(const PaperPath& path, int64_t fronts, int64_t backs) {
  StackPlan plan;
  plan.SheetsWithoutBack = std::max<int64_t>(0, fronts - std::max<int64_t>(0, backs));
  // After the move the sheet fed first is on top: the last front when the
  // backs go last first, so a front without a back is on top then.
  const bool missingOnTop = path.BacksLastFirst();
  auto& before = plan.BeforeBacks;
  before.push_back(StackStep::TakeFromOutputTray);
  if (path.TurnStackForBacks()) {
    before.push_back(path.RotateBacks ? StackStep::TurnOverShortEdge : StackStep::TurnOverLongEdge);
  } else {
    before.push_back(path.RotateBacks ? StackStep::TurnRound : StackStep::KeepAsItLies);
  }
  if (plan.SheetsWithoutBack > 0 && missingOnTop) before.push_back(StackStep::SetAsideTopSheets);
  before.push_back(StackStep::PutInPaperTray);
  if (plan.SheetsWithoutBack > 0 && !missingOnTop) before.push_back(StackStep::LeaveLastInTray);

  auto& finish = plan.Finish;
  finish.push_back(StackStep::TakeFromOutputTray);
  finish.push_back(path.TurnFinishedStack() ? StackStep::TurnOverLongEdge : StackStep::KeepAsItLies);
  if (plan.SheetsWithoutBack > 0) finish.push_back(StackStep::PutAsideUnder);
  return plan;
}

}  // namespace tvx
