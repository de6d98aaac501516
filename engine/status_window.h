#pragma once
// The screens of a print run: the status window refreshed at every block,
// the Pause and Printer ERROR windows, the paper instructions before each
// side file, and the wait for a key once the run is over.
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
  Windows& windows;
};

// The Pause window: 13 to resume, 27 to cancel.
int PauseWindow(PrintScreens& s);
// The Printer ERROR window: 13 to resend what the printer did not take, 27 to cancel.
int PrinterErrorWindow(PrintScreens& s);
// Shows a message box of the given lines (each without the ChoiceMark) and
// an OK or an OK/CANCEL button line; returns 13 or 27. The box is removed
// unless keepOpen.
int ShowMessage(PrintScreens& s, int row, const std::string& title, const std::vector<std::string>& lines,
                int kind, int helpTopic, bool keepOpen = false);

// The status window and the windows of a run, as the engine's job host.
class StatusWindow : public JobHost {
 public:
  // entry: the directory-list line of the document (name and size).
  StatusWindow(PrintScreens& s, const std::string& entry, int64_t documentSize,
               const std::string& programDirectory);

  bool RefreshStatus(const RunFigures& figures) override;
  bool CheckPause() override;
  bool PrinterError() override;
  bool BeforeRun(PrintMode mode) override;
  bool ConfirmSide(int side, const SheetCount& count) override;

  // Puts back what the last side file's instruction window covered.
  void EndSideFile();
  // After a finished run: waits for a key or a click, beeping every 15 s.
  void CompletionWait();
  // True when a run's status window has been shown.
  bool Shown() const { return started_; }

 private:
  void SetUp();
  void SetValue(int item, int at, const std::string& text);
  void RunColours();

  PrintScreens& s_;
  ItemList items_;
  std::string entry_;
  int64_t documentSize_;
  std::string programDirectory_;
  bool started_ = false;
  bool openNext_ = true;
  double startTime_ = 0;
  bool sideSaved_ = false;
  SaveBuffer sideArea_;
};

}  // namespace tvx
