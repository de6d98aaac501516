#pragma once
// The screens of a print run: the status window refreshed at every block,
// the Pause and Printer ERROR windows, the paper instructions before each
// side file, and the wait for a key once the run is over.
#include <functional>
#include <string>

#include "engine/print_job.h"
#include "ui/listbox.h"

namespace tvx {

class FileServices;
class Settings;

// What the print screens draw and read through.
struct PrintScreens {
  Console& con;
  Colours& colours;
  ListWindow& windows;
};

// The Pause window: 13 to resume, 27 to cancel.
int PauseWindow(PrintScreens& s);
// The Printer ERROR window: 13 to resend what the printer did not take, 27 to cancel.
int PrinterErrorWindow(PrintScreens& s);
// The status window and the windows of a run, as the engine's job host.
class StatusWindow : public EngineJobHost {
 public:
  // entry: the directory-list line of the document (name and size).
  // resolvePitch runs the Printer Setup Error and Printer Setup windows for
  // a Custom printer without a code for its pitch; true when the record it
  // is given now holds a printer that has one.
  StatusWindow(PrintScreens& s, const std::string& entry, int64_t documentSize, const std::string& programDirectory,
               std::function<bool(SettingsRecord&)> resolvePitch);

  bool RefreshStatus(const RunFigures& figures) override;
  bool CheckPause() override;
  bool PrinterError() override;
  bool WaitingForPrinter(bool waiting) override;
  bool PrinterUnfinished() override;
  int64_t ConnectionLost(const LostPages& lost) override;
  bool BeforeRun(PrintMode mode) override;
  bool ResolvePitchCode(SettingsRecord& settings) override {
    return !s_.con.HungUp() && resolvePitch_ && resolvePitch_(settings);
  }
  bool ConfirmSide(Side side, const SheetCount& count) override;
  bool ConfirmFronts(const PaperText& text) override;
  bool ConfirmBacks(const PaperText& text) override;
  bool BeforePdfFiles(const PaperText& text) override;
  void ShowFinishedStack(const PaperText& text) override;
  bool FollowJob(JobWatch& job) override;

  // Puts back what the last side file's instruction window covered.
  void EndSideFile();
  // After a finished run: waits for a key or a click, beeping every 15 s.
  void CompletionWait();
  // True when a run's status window has been shown.
  bool Shown() const { return started_; }

 private:
  void SetUp();
  // A paper instruction before a side; false: CANCEL.
  bool ShowSideText(const PaperText& text, int helpTopic);
  void SetValue(int item, int at, const std::string& text);
  void RunColours();

  PrintScreens& s_;
  ItemList items_;
  std::string entry_;
  int64_t documentSize_;
  std::string programDirectory_;
  std::function<bool(SettingsRecord&)> resolvePitch_;
  bool started_ = false;
  bool openNext_ = true;
  double startTime_ = 0;
  bool sideSaved_ = false;
  SaveBuffer sideArea_;
  SaveBuffer statusLine_;  // row 25 under the waiting state
  bool waitShown_ = false;
  double keysReadAt_ = -1;  // when CheckPause last read the keyboard
  int piecesSinceKeys_ = 0;
};

}  // namespace tvx
