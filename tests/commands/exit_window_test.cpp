#include "commands/exit_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/script_backend.h"
#include "ui/help_contexts.h"
#include "ui/keys.h"
#include "ui/listbox.h"

namespace tvx {
namespace {

// F1 in the Exit window asks help for the Exit topic; CANCEL stays.
TEST(ExitWindowTest, F1AsksHelpForTheExitTopic) {
  test::ScriptBackend backend;
  Console con{backend};
  Colours colours;
  colours.FillStartValues();
  ListWindow windows{con, colours};
  std::vector<int> asked;
  windows.ContextHelp = [&](int topic, std::string& key) {
    if (key != ExtendedKey(kScanF1)) return;
    asked.push_back(topic);
    key.clear();
  };
  backend.Wait(0.5).Extended(kScanF1).Wait(0.5).Key("\x1b");
  ScreenState screenState;
  EXPECT_FALSE(ExitWindow(windows, 0, screenState));
  EXPECT_EQ(asked, std::vector<int>{kHelpExit});
}

}  // namespace
}  // namespace tvx
