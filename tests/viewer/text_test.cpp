#include <gtest/gtest.h>

#include "viewer/help_index.h"
#include "viewer/viewer_text.h"

namespace tvx {
namespace {

TEST(ViewerText, TabsExpandToTheNextMultipleOfTheWidth) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc\tdef", "abc     def"},           // tab after 3 characters: 5 blanks
      {"abcdefgh\tx", "abcdefgh        x"},  // at a tab stop: a whole tab width
      {"\t\tx", "                x"},
      {"a\tb\tc", "a       b       c"},  // counts the blanks already inserted
      {"no tabs", "no tabs"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTabs(c.in, 8), c.out) << c.in;
  EXPECT_EQ(ExpandTabs("ab\tc", 4), "ab  c");
}

TEST(ViewerText, CleanLinesLoseControlsAndHighBits) {
  const std::string line =
      "A\x0c"
      "B\x1b\xC1\x89\x7F\tz";
  // Plain viewing keeps every byte (they show as their screen symbols).
  EXPECT_EQ(PrepareLine(line, false),
            "A\x0c"
            "B\x1b\xC1\x89\x7F z");
  // Help: controls become blanks, bit 7 goes (0xC1 is "A", 0x89 a tab code that becomes a blank).
  EXPECT_EQ(PrepareLine(line, true), "A B A \x7F z");
  EXPECT_EQ(PrepareLine("", true), "");
}

// Which line each topic opens is checked against the manual itself
// (tests/manual); a context the table does not know opens the section on help.
TEST(HelpTopics, UnknownContextsOpenTheSectionOnHelp) {
  for (int topic : {28, -28, 99, -99}) EXPECT_EQ(HelpTopicLine(topic), HelpTopicLine(0)) << topic;
  EXPECT_NE(HelpTopicLine(27), HelpTopicLine(0));  // the last known context
  EXPECT_NE(HelpTopicLine(-27), HelpTopicLine(0));
  EXPECT_NE(HelpTopicLine(1), HelpTopicLine(0));
}

}  // namespace
}  // namespace tvx
