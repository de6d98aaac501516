/*
 * Checks how start-up arguments become flags, a document name and the usage screen. Arguments are
 * first joined into one upper-cased line, either by CommandLineOf or by ReadCommandLine, which
 * also takes out words that name existing files; ParseStartFlags then searches that line. The
 * order matters, because a path left in the line could be read as flags.
 */
#include "program/start_flags.h"

#include <gtest/gtest.h>

namespace tvx {
namespace {

// Keeps the padding blanks, so a comparison covers every position of the list and not just its
// letters.
std::string Drives(const StartFlags& f) { return std::string(f.IgnoredDrives.begin(), f.IgnoredDrives.end()); }

TEST(StartFlags, FoundAnywhereInTheUpperCasedLine) {
  // "/c/i" sets two flags from one word: unlike a dash, a slash counts in the middle of a word
  // too.
  StartFlags f = ParseStartFlags(CommandLineOf({"letter.txt", "/c/i", "-m"}));
  EXPECT_TRUE(f.MonitorC);
  EXPECT_TRUE(f.IgnoreParameterFile);
  EXPECT_TRUE(f.PrintManual);
  EXPECT_FALSE(f.MonitorA);
  EXPECT_FALSE(f.MonitorB);
  EXPECT_FALSE(f.Usage);
  // A dash counts only where a word starts: hyphenated names and long
  // options are not flags.
  StartFlags g = ParseStartFlags(CommandLineOf({"my-book.txt", "--version"}));
  // Upper-cased, the name holds "-B", but inside a word.
  EXPECT_FALSE(g.MonitorB);
  EXPECT_FALSE(g.MonitorT);
  EXPECT_TRUE(g.Version);
  EXPECT_FALSE(g.Usage);
}

TEST(StartFlags, AWordNamingAFileOrDirectoryIsNotSearchedForFlags) {
  // Stands in for the file system, so the test needs no real files. The match is exact and sees
  // the words before they are upper-cased.
  const auto exists = [](const std::string& word) {
    return word == "/srv/Taxes/Drafts/letter.txt" || word == "/media/Bills" || word == "notes-2024.txt";
  };
  struct Case {
    std::vector<std::string> args;
    std::string flagLine, document;
  } cases[] = {
      {{"/srv/Taxes/Drafts/letter.txt"}, "", "/srv/Taxes/Drafts/letter.txt"},
      {{"/c", "/srv/Taxes/Drafts/letter.txt", "-dbf"}, "/C -DBF", "/srv/Taxes/Drafts/letter.txt"},
      {{"/media/Bills", "notes-2024.txt"}, "", "/media/Bills"},             // the first one counts
      {{"/srv/Taxes/Missing.txt", "/i"}, "/SRV/TAXES/MISSING.TXT /I", ""},  // not there: read as typed
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    // In the third case both words exist: the first becomes the document, and the second is still
    // kept out of the flag line.
    const CommandLine line = ReadCommandLine(c.args, exists);
    EXPECT_EQ(line.FlagLine, c.flagLine);
    EXPECT_EQ(line.Document, c.document);
  }
  // Left in the line, "/TAXES" would read as /T and "/DRAFTS" as a drive list.
  const StartFlags f = ParseStartFlags(ReadCommandLine({"/srv/Taxes/Drafts/letter.txt", "/b"}, exists).FlagLine);
  EXPECT_FALSE(f.MonitorT);
  EXPECT_FALSE(f.HasDriveList);
  EXPECT_TRUE(f.MonitorB);
}

TEST(StartFlags, UsageAndHelp) {
  EXPECT_TRUE(ParseStartFlags(CommandLineOf({"/c", "?"})).Usage);
  // A question mark counts even inside a word, while --help must be the whole word.
  EXPECT_TRUE(ParseStartFlags(CommandLineOf({"/A?"})).Usage);
  EXPECT_TRUE(ParseStartFlags(CommandLineOf({"--help"})).Usage);
  EXPECT_FALSE(ParseStartFlags(CommandLineOf({"--helpful"})).Usage);
  EXPECT_FALSE(ParseStartFlags(CommandLineOf({})).Usage);
}

TEST(StartFlags, DriveListForms) {
  struct Case {
    std::vector<std::string> args;
    // Tells a bare "/D", whose list is all blanks, from no /D at all.
    bool given;
    std::string drives;  // trimmed
  } cases[] = {
      {{"/Dbf"}, true, "BF"},
      {{"/DB:F:"}, true, "BF"},
      {{"-dbf"}, true, "BF"},
      {{"/D"}, true, ""},
      {{"/D", "/C"}, true, ""},  // a blank ends the letters
      {{"/Db1f"}, true, "B"},    // so does anything else
      {{"/DA/DB"}, true, "A"},   // the first occurrence counts
      {{"/DABCDEFGHIJKLMNOPQRSTUVWXYZ::::"}, true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {{"/D::::::::::::::::::::::::::XY"}, true, ""},  // only the first 26 positions are read
      {{"/C"}, false, ""},
  };
  for (const Case& c : cases) {
    StartFlags f = ParseStartFlags(CommandLineOf(c.args));
    EXPECT_EQ(f.HasDriveList, c.given) << c.args[0];
    if (!c.given) continue;
    // "/Dbf" gives "BF" and 24 blanks. A case may name at most 26 drives, or the unsigned
    // subtraction would wrap.
    std::string expect = c.drives + std::string(26 - c.drives.size(), ' ');
    EXPECT_EQ(Drives(f), expect) << c.args[0];
  }
}

TEST(StartFlags, UsageScreenText) {
  const auto& lines = UsageLines();
  // Stops the test here on a wrong count, since the indexes below reach 23.
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], "          The start-up flags for Tarvenix! are as follows:");
  EXPECT_EQ(lines[6], "             video circuits. Please see \"STARTING TARVENIX!\" in chapter 2");
  EXPECT_EQ(lines[12], "             such as a second floppy (B:).  For example, \"/Dbf\" will cause ");
  EXPECT_EQ(lines[23], "    ?        Will display this screen.");
  std::string text = UsageText();
  EXPECT_EQ(text.substr(0, lines[0].size() + 2), lines[0] + "\n\n");
  EXPECT_NE(text.back(), '\n');
}

}  // namespace
}  // namespace tvx
