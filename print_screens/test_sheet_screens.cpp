/*
 * Puts the test sheet's dialogue on the screen. RunTestSheet drives the run and reaches the user
 * through the host object, whose false return means the run should not go on; its outcome then
 * leads to an error box, a silent return or a new path.
 */
#include "print_screens/test_sheet_screens.h"

#include "print_screens/job_window.h"
#include "print_screens/print_commands.h"
#include "settings_windows/paper_path_window.h"
#include "ui/help_contexts.h"

namespace tvx {
namespace {

class ScreenTestSheetHost : public TestSheetHost {
 public:
  explicit ScreenTestSheetHost(PrintScreens& s) : s_(s) {}
  bool Ask(const PaperText& question, bool& yes) override {
    if (s_.con.HungUp()) return false;
    Colours();
    // The answer travels in yes, apart from the return value: No still lets the run continue. The
    // line may drop while the box is open, so it is checked again before the answer counts.
    yes = s_.windows.ShowMessage(8, question.Title, question.Lines, MessageButtons::YesNo, kHelpPaperPath) == 13;
    return !s_.con.HungUp();
  }
  bool Instruct(const PaperText& text) override {
    if (s_.con.HungUp()) return false;
    Colours();
    return s_.windows.ShowMessage(8, text.Title, text.Lines, MessageButtons::OkCancel, kHelpPaperPath) == 13;
  }
  bool FollowJob(JobWatch& job) override { return !s_.con.HungUp() && FollowJobWindow(s_, job); }

 private:
  void Colours() { s_.colours.Palette[2] = s_.colours.Palette[3] = 112; }
  PrintScreens& s_;
};

}  // namespace

bool TestSheetScreens(PrintScreens& s, FileServices& files, const SettingsRecord& settings, int port, PaperPath& path) {
  // The port goes into a copy, so the caller's settings keep theirs.
  SettingsRecord record = settings;
  record.PrinterPort = static_cast<int16_t>(port);
  ScreenTestSheetHost host(s);
  const TestSheetResult result = RunTestSheet(files, host, record, path);
  if (result.Outcome == RunOutcome::Failed) {
    auto& palette = s.colours.Palette;
    palette[2] = palette[3] = s.colours.ChooseAttr(12, 15);
    if (s.colours.ColourScreen == 0) palette[5] = 112;
    s.con.Chime(6);
    std::vector<std::string> lines = {"The test sheet could not be printed:", ""};
    for (std::string& line : WrapMessage(result.Message, 54)) lines.push_back(std::move(line));
    s.windows.ShowMessage(9, " Test Sheet ", lines, MessageButtons::Ok, kHelpPaperPath);
    palette[5] = s.colours.ChooseAttr(71, 15);
    return false;
  }
  // A run that neither failed nor finished needs no box; path stays as it was.
  if (result.Outcome != RunOutcome::Finished) return false;
  path = result.Path;
  return true;
}

}  // namespace tvx
