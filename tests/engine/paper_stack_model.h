#pragma once
// A model of a cut-sheet printer and the paper in the user's hands: sheets
// with two sides and two ends, a paper tray the printer takes the top sheet
// from, and an output tray each printed sheet lands on top of. It follows
// the steps of the program's instructions (StackStep) the way a user does,
// so a test can see where every page ends up.
#include <algorithm>
#include <vector>

#include "engine/stack_plan.h"

namespace tvx::test {

// What the printer and its user do, whatever the program believes.
struct Printer {
  bool FaceUp = false;           // printed side up in the output tray
  bool PrintsUpperSide = false;  // prints the side facing up in the paper tray
  // Where the stack goes back in, the user (or the trays' layout) puts the
  // other end first whenever told to keep the same end.
  bool SwapsEnds = false;
};

struct Sheet {
  int Front = 0, Back = 0;          // page numbers, 0 = blank
  bool FrontUp = true;              // the front faces up as the sheet lies
  int Lead = 0;                     // the end (0 or 1) that goes into the printer first
  int FrontTop = -1, BackTop = -1;  // the end each page's top is at
  bool Overprinted = false;         // a page went onto a side already printed
};

using Stack = std::vector<Sheet>;  // top first

class PaperModel {
 public:
  explicit PaperModel(Printer printer) : printer_(printer) {}

  void LoadBlank(int sheets) {
    tray_.assign(static_cast<size_t>(sheets), Sheet{});
    // The side the printer prints first is the front.
    for (Sheet& s : tray_) s.FrontUp = printer_.PrintsUpperSide;
  }

  // One job: each page on the next sheet from the tray; turned pages have
  // their top at the end that goes in last. False when the tray ran out.
  bool Print(const std::vector<int>& pages, bool turned) {
    for (int page : pages) {
      if (tray_.empty()) return false;
      Sheet s = tray_.front();
      tray_.erase(tray_.begin());
      const bool frontAtHead = s.FrontUp == printer_.PrintsUpperSide;
      const int top = turned ? 1 - s.Lead : s.Lead;
      int& side = frontAtHead ? s.Front : s.Back;
      if (page != 0) {
        if (side != 0) s.Overprinted = true;
        side = page;
        (frontAtHead ? s.FrontTop : s.BackTop) = top;
      }
      // The printed side lands up or down as the printer stacks.
      s.FrontUp = frontAtHead ? printer_.FaceUp : !printer_.FaceUp;
      output_.insert(output_.begin(), s);
    }
    return true;
  }

  // The user carries out one step of an instruction.
  void Do(StackStep step) {
    switch (step) {
      case StackStep::TakeFromOutputTray:
        hands_ = output_;
        output_.clear();
        break;
      case StackStep::TurnOverLongEdge:
        TurnOver(printer_.SwapsEnds);
        break;
      case StackStep::TurnOverShortEdge:
        TurnOver(true);
        break;
      case StackStep::TurnRound:
        for (Sheet& s : hands_) s.Lead = 1 - s.Lead;
        break;
      case StackStep::KeepAsItLies:
        if (printer_.SwapsEnds)
          for (Sheet& s : hands_) s.Lead = 1 - s.Lead;
        break;
      case StackStep::SetAsideTopSheets:
        aside_.insert(aside_.end(), hands_.begin(), hands_.begin() + static_cast<long>(withoutBack_));
        hands_.erase(hands_.begin(), hands_.begin() + static_cast<long>(withoutBack_));
        break;
      case StackStep::PutInPaperTray:
        tray_ = hands_;
        hands_.clear();
        break;
      case StackStep::LeaveLastInTray:
        break;
      case StackStep::PutAsideUnder:
        // What was put aside, or is still in the tray, goes under the
        // stack, printed side up, its top where the others' are.
        aside_.insert(aside_.end(), tray_.begin(), tray_.end());
        for (Sheet s : aside_) {
          s.FrontUp = true;
          if (!hands_.empty() && (s.FrontTop == s.Lead) != (hands_[0].FrontTop == hands_[0].Lead)) s.Lead = 1 - s.Lead;
          hands_.push_back(s);
        }
        aside_.clear();
        tray_.clear();
        break;
    }
  }
  void Do(const std::vector<StackStep>& steps, int64_t withoutBack) {
    withoutBack_ = withoutBack;
    for (StackStep s : steps) Do(s);
  }

  const Stack& Hands() const { return hands_; }
  const Stack& Output() const { return output_; }
  const Stack& Tray() const { return tray_; }

 private:
  // Turning a stack over reverses it and shows each sheet's other side;
  // end over end also swaps its ends.
  void TurnOver(bool swapEnds) {
    std::reverse(hands_.begin(), hands_.end());
    for (Sheet& s : hands_) {
      s.FrontUp = !s.FrontUp;
      if (swapEnds) s.Lead = 1 - s.Lead;
    }
  }

  Printer printer_;
  Stack tray_, output_, hands_, aside_;
  int64_t withoutBack_ = 0;
};

}  // namespace tvx::test
