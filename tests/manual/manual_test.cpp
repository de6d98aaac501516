// Checks TARVENIX.DOC against the two readers that depend on its exact
// layout: the help system, which opens it at fixed line numbers, and
// Print copy of Manual, which prints it unformatted at 66 lines a page.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/paper_texts.h"
#include "engine/print_job.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "settings/settings_record.h"
#include "ui/help_contexts.h"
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

TEST(Manual, EveryPagePrintsOnOneSheetSide) {
  const auto pages = Pages(Lines(Manual()));
  ASSERT_GT(pages.size(), 1u);
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_LE(pages[p].size(), 66u);
    // A page that has already filled its 66 printed lines when the form
    // feed arrives gets an empty page ejected after it.
    if (p + 1 < pages.size()) {
      EXPECT_LE(pages[p].size(), 65u);
    }
    if (p > 0) {
      // The running head names the page the printer is on.
      const std::string head = pages[p][0];
      EXPECT_EQ(head.substr(head.size() - 5 - std::to_string(p + 1).size()), "Page " + std::to_string(p + 1));
    }
  }
}

TEST(Manual, TheManualWindowCountsThePagesAndSheetsOfTheInstalledManual) {
  const std::string installed = TVX_MANUAL_INSTALLED;
  const std::string directory = installed.substr(0, installed.rfind('/'));
  tvx::FileServices files(std::make_unique<tvx::host::DriveMap>(std::map<char, std::string>{{'C', directory}}),
                          std::make_unique<tvx::host::PrinterPorts>(std::array<std::string, 3>{"", "", ""}, 0.2));
  const tvx::ManualFigures figures = tvx::CountManualPages(files, tvx::DefaultSettingsRecord(), "C:\\TARVENIX.DOC");
  const int64_t pages = static_cast<int64_t>(Pages(Lines(Manual())).size());
  EXPECT_EQ(figures.Pages, pages);
  EXPECT_EQ(figures.Sheets, (pages + 1) / 2);
  EXPECT_EQ(figures.TractorSheets, (pages + 1) / 2 + 2);
  // What the windows say is what the manual says they say: a tractor
  // printer's, and that of a printer of single sheets.
  const std::string line = tvx::ManualText(figures.Pages, figures.TractorSheets).Lines[2];
  EXPECT_NE(Manual().find(" " + line + "\r\n"), std::string::npos) << line;
  const std::string cut = tvx::CutSheetManualText(figures.Pages, figures.Sheets).Lines[1];
  EXPECT_NE(Manual().find(" " + cut + "\r\n"), std::string::npos) << cut;
}

TEST(Manual, ItsOwnFiguresAreItsPagesAndTheSheetsTheManualWindowAsksFor) {
  // Both sides of (pages + 1) / 2 sheets, and the two blank sheets of a
  // pull tractor, as the Print copy of Manual window counts them.
  const size_t pages = Pages(Lines(Manual())).size();
  const size_t sheets = (pages + 1) / 2 + 2;
  const std::string window =
      "You will need " + std::to_string(sheets) + " sheets of paper to print all " + std::to_string(pages) + " pages.";
  EXPECT_NE(Manual().find(window), std::string::npos) << window;
  const std::string front = "have " + std::to_string(sheets) + " sheets of paper ready.";
  EXPECT_NE(Manual().find(front), std::string::npos) << front;
  EXPECT_EQ(Manual().find('{'), std::string::npos) << "a figure was not filled in";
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

bool IsUnderline(const std::string& line, size_t length) {
  return line.size() == length &&
         (line.find_first_not_of('=') == std::string::npos || line.find_first_not_of('-') == std::string::npos ||
          line.find_first_not_of('~') == std::string::npos);
}

// What each window's help must open on: part of the heading of its How to
// section (F1) and of its Reference section (Shift+F1).
struct Topic {
  tvx::HelpContext context;
  const char* howTo;
  const char* reference;
};

const Topic kTopics[] = {
    {tvx::kHelpUsingHelp, "USING HELP", "USING HELP"},
    {tvx::kHelpMainScreen, "THE MAIN SCREEN: HOW TO", "The Main Screen: Reference"},
    {tvx::kHelpRemoveCodes, "REMOVE PRINTER CONTROL CODES: HOW TO", "PRINTER CONTROL CODES: REFERENCE"},
    {tvx::kHelpListArguments, "DIRECTORY LIST ARGUMENTS", "DIRECTORY LIST ARGUMENTS"},
    {tvx::kHelpPageLayout, "SET PAGE LAYOUT: HOW TO", "SET PAGE LAYOUT: REFERENCE"},
    {tvx::kHelpPageLayoutValues, "SET PAGE LAYOUT: HOW TO", "SET PAGE LAYOUT: REFERENCE"},
    {tvx::kHelpCustomCodes, "Custom Control Codes: How to", "Custom Control Codes: Reference"},
    {tvx::kHelpCodeByte, "Choosing a Code Byte: How to", "Custom Control Codes: Reference"},
    {tvx::kHelpPrinterSetup, "PRINTER SETUP: HOW TO", "Printer Setup: Reference"},
    {tvx::kHelpPrintSideOne, "HOW TO PRINT SIDE ONE", "Print Side One and Print Side Two: Reference"},
    {tvx::kHelpPrintSideTwo, "Printing Side Two: How to", "Print Side One and Print Side Two: Reference"},
    {tvx::kHelpPrintToTwoFiles, "Print to Two Files", "Print to Two Files"},
    {tvx::kHelpPrintManual, "HOW TO PRINT SIDE ONE", "Print copy of Manual: Reference"},
    {tvx::kHelpPrinterSetupError, "Custom Control Codes: How to", "Custom Control Codes: Reference"},
    {tvx::kHelpViewFile, "Viewing a File", "Viewing a File"},
    {tvx::kHelpExit, "Exit", "Leaving Tarvenix!"},
    {tvx::kHelpPause, "Pausing and Cancelling", "Pause and Printer Errors: Reference"},
    {tvx::kHelpPrinterError, "When the Printer Stops", "Pause and Printer Errors: Reference"},
    {tvx::kHelpCarriageWidth, "The Carriage Width Window", "Printer Setup: Reference"},
    {tvx::kHelpCancelQuestion, "Leaving a Settings Window", "Leaving a Settings Window"},
    {tvx::kHelpPrinterQueue, "The Printer Queue Window", "How a Side Reaches the Printer"},
    {tvx::kHelpPaperPath, "The Paper Path Window", "Paper Path: Reference"},
    {tvx::kHelpReprintSheets, "Reprinting Sheets", "Print Side One and Print Side Two: Reference"},
    {tvx::kHelpCutSheet, "Side Two on a Printer of Single Sheets", "Print Side One and Print Side Two: Reference"},
    {tvx::kHelpPrintError, "When a Run Cannot Go On", "MESSAGES"},
    {tvx::kHelpConnectionLost, "When the Connection Is Lost", "How a Side Reaches the Printer"},
    {tvx::kHelpPrinterUnfinished, "When the Printer Has Not Finished a Side", "How a Side Reaches the Printer"},
    {tvx::kHelpPdfDocument, "Printing a PDF Document", "PDF Documents: Reference"},
};

// The heading on a line of the manual, "" when the line holds none.
std::string HeadingAt(const std::vector<std::string>& lines, int line) {
  if (line < 1 || static_cast<size_t>(line) >= lines.size()) return "";
  const std::string heading = WithoutFormFeed(lines[static_cast<size_t>(line) - 1]);
  return IsUnderline(lines[static_cast<size_t>(line)], heading.size()) ? heading : "";
}

// The heading's words after its number: "8.3  Exit" holds "Exit" and no
// other section's title ends in them unseen.
bool Names(const std::string& heading, const std::string& title) {
  return heading.size() >= title.size() && heading.compare(heading.size() - title.size(), title.size(), title) == 0;
}

TEST(Manual, EveryWindowsHelpOpensOnTheHeadingOfItsOwnSection) {
  const auto lines = Lines(Manual());
  ASSERT_EQ(std::size(kTopics) * 2 - 1, tvx::HelpTopicTable.size()) << "a help context without its sections here";
  for (size_t c = 0; c < std::size(kTopics); ++c) {
    const Topic& topic = kTopics[c];
    ASSERT_EQ(static_cast<size_t>(topic.context), c);
    SCOPED_TRACE("help context " + std::to_string(c));
    const std::string howTo = HeadingAt(lines, tvx::HelpTopicLine(topic.context));
    const std::string reference = HeadingAt(lines, tvx::HelpTopicLine(-topic.context));
    EXPECT_TRUE(Names(howTo, topic.howTo))
        << "F1 opens line " << tvx::HelpTopicLine(topic.context) << ": \"" << howTo << "\"";
    EXPECT_TRUE(Names(reference, topic.reference))
        << "Shift+F1 opens line " << tvx::HelpTopicLine(-topic.context) << ": \"" << reference << "\"";
  }
}

TEST(Manual, TheSingleSheetHelpSaysNothingOfTractors) {
  // The box of a laser printer must not send the user to tear paper off.
  const auto lines = Lines(Manual());
  const int from = tvx::HelpTopicLine(tvx::kHelpCutSheet);
  std::string section;
  for (size_t i = static_cast<size_t>(from); i < lines.size() && HeadingAt(lines, static_cast<int>(i) + 1).empty(); ++i)
    section += lines[i] + "\n";
  EXPECT_NE(section.find("output tray"), std::string::npos) << section;
  EXPECT_EQ(section.find("Tear the paper off"), std::string::npos) << section;
  EXPECT_EQ(section.find("print head is set"), std::string::npos) << section;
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
