// Checks TARVENIX.DOC against the two readers that depend on its exact
// layout: the help system, which opens it at fixed line numbers, and
// Print copy of Manual, which prints it unformatted at 66 lines a page.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer/help_index.h"

namespace {

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& Manual() {
  static const std::string text = ReadAll(TVX_MANUAL_SOURCE);
  return text;
}

// Lines as the viewer counts them: 1-based, each ended by CR LF. A form
// feed is a character of the line it starts, not a line of its own.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Pages as the print engine sees them: separated by form feeds.
std::vector<std::vector<std::string>> Pages(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '\f') pages.emplace_back();
    pages.back().push_back(line);
  }
  return pages;
}

std::string WithoutFormFeed(const std::string& line) {
  return !line.empty() && line[0] == '\f' ? line.substr(1) : line;
}

TEST(Manual, InstalledBesideTheProgramUnchanged) {
  ASSERT_FALSE(Manual().empty()) << TVX_MANUAL_SOURCE;
  EXPECT_EQ(ReadAll(TVX_MANUAL_INSTALLED), Manual());
}

TEST(Manual, PlainAsciiWithCrLfAndFormFeedsOnlyAtLineStarts) {
  const std::string& text = Manual();
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line is not ended";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    SCOPED_TRACE("byte offset " + std::to_string(i));
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n');
    } else if (c == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r');
    } else if (c == '\f') {
      // Anywhere else a form feed would start a printed page in the
      // middle of a viewer line, and the pages would drift from the file.
      ASSERT_TRUE(i >= 2 && text[i - 1] == '\n' && i + 1 < text.size() && text[i + 1] != '\r');
    } else {
      // No tabs: the printer and the viewer expand them differently. No
      // bytes above 127: help clears bit 7 of every character it shows.
      ASSERT_TRUE(c >= 32 && c <= 126) << "byte " << int(c);
    }
  }
}

TEST(Manual, FiftyFivePagesThatPrintAsFiftyFive) {
  const auto pages = Pages(Lines(Manual()));
  ASSERT_EQ(pages.size(), 55u);
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_LE(pages[p].size(), 66u);
    // A page that has already filled its 66 printed lines when the form
    // feed arrives gets an empty page ejected after it.
    if (p + 1 < pages.size()) {
      EXPECT_LE(pages[p].size(), 65u);
    }
  }
}

TEST(Manual, LinesFitTheHelpWindow) {
  // The help window is 64 columns wide and shows a page's form feed as a
  // blank, so a page head counts it; the printed layout adds a 12-blank
  // margin at 10 characters per inch, well inside a narrow carriage.
  const auto lines = Lines(Manual());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 64u) << "line " << i + 1;
  }
}

struct Topic {
  int line;
  const char* heading;  // part of the heading that stands on that line
};

// The manual lines of the help contexts, How to and Reference.
const Topic kTopics[] = {
    {606, "USING HELP"},
    {756, "THE MAIN SCREEN: HOW TO"},
    {956, "The Main Screen: Reference"},
    {1028, "PRINTER SETUP: HOW TO"},
    {1050, "Custom Control Codes: How to"},
    {1149, "Choosing a Code Byte: How to"},
    {1276, "SET PAGE LAYOUT: HOW TO"},
    {1337, "REMOVE PRINTER CONTROL CODES: HOW TO"},
    {1496, "HOW TO PRINT SIDE ONE"},
    {1543, "Printing Side Two: How to"},
    {1732, "DIRECTORY LIST ARGUMENTS"},
    {2096, "Print Side One and Print Side Two: Reference"},
    {2149, "Print to Two Files"},
    {2283, "Print copy of Manual: Reference"},
    {2330, "SET PAGE LAYOUT: REFERENCE"},
    {2561, "PRINTER CONTROL CODES: REFERENCE"},
    {2683, "Printer Setup: Reference"},
    {2725, "Custom Control Codes: Reference"},
    {688, "Help in the settings windows"},
    {1235, "The Carriage Width Window"},
    {1608, "Pausing and Cancelling"},
    {1629, "When the Printer Stops"},
    {1811, "Viewing a File"},
    {1893, "Exit"},
    {2038, "Pause and Printer Errors: Reference"},
    {2063, "How a Side Reaches the Printer"},
};

bool IsUnderline(const std::string& line, size_t length) {
  return line.size() == length &&
         (line.find_first_not_of('=') == std::string::npos || line.find_first_not_of('-') == std::string::npos);
}

TEST(Manual, EveryHelpTopicLineHoldsItsSectionHeading) {
  const auto lines = Lines(Manual());
  for (const Topic& topic : kTopics) {
    SCOPED_TRACE("line " + std::to_string(topic.line));
    ASSERT_LT(static_cast<size_t>(topic.line), lines.size());
    const std::string heading = WithoutFormFeed(lines[topic.line - 1]);
    EXPECT_NE(heading.find(topic.heading), std::string::npos) << heading;
    EXPECT_TRUE(IsUnderline(lines[topic.line], heading.size())) << "no heading at this line: " << heading;
  }
}

TEST(Manual, EveryLineTheHelpTableOpensIsAHeadingCheckedHere) {
  // The help system's own table, so the manual and help cannot drift apart.
  for (int line : tvx::HelpTopicTable) {
    bool known = false;
    for (const Topic& topic : kTopics) known = known || topic.line == line;
    EXPECT_TRUE(known) << "help opens the manual at line " << line;
  }
}

TEST(Manual, UsageScreenReferenceLeadsToChapterTwo) {
  // The usage screen sends Tandy users to "STARTING TARVENIX!" in chapter 2.
  const auto lines = Lines(Manual());
  bool found = false;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("2.", 0) == 0 && lines[i].find("STARTING TARVENIX!") != std::string::npos &&
        IsUnderline(lines[i + 1], lines[i].size())) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
