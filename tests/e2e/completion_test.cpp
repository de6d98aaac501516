// The bash completion of both programs, run by bash with the words of a
// command line as bash hands them to it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace tvx {
namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// What the completion offers for the line; the cursor at its end. Words are
// split as bash splits them for completion (at blanks and at "=").
std::set<std::string> Offered(const std::string& line, const std::string& dir = "/") {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (c == ' ' || c == '=') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c == '=') words.emplace_back("=");
    } else {
      word += c;
    }
  }
  words.push_back(word);  // the word at the cursor, maybe empty
  std::string array;
  for (const std::string& w : words) array += " '" + w + "'";
  const std::string function = words[0] == "tarvenix" ? "_tarvenix" : "_tarvenix_batch";
  const std::string script = "cd '" + dir + "' && source '" TVX_COMPLETION "' && COMP_WORDS=(" + array +
                             ") && COMP_CWORD=" + std::to_string(words.size() - 1) + " && " + function +
                             " && printf '%s\\n' \"${COMPREPLY[@]}\"";
  std::istringstream out(Output("bash -c \"$(cat <<'EOF'\n" + script + "\nEOF\n)\""));
  std::set<std::string> offered;
  for (std::string item; std::getline(out, item);)
    if (!item.empty()) offered.insert(item);
  return offered;
}

using Set = std::set<std::string>;

TEST(Completion, OffersCommandsOptionsAndTheirValues) {
  EXPECT_EQ(Offered("tarvenix-batch "),
            (Set{"analyze", "files", "print", "sides", "preview", "settings", "testsheet"}));
  EXPECT_EQ(Offered("tarvenix-batch pr"), (Set{"print", "preview"}));
  EXPECT_EQ(Offered("tarvenix-batch --settings my.prm s"), (Set{"sides", "settings"}));
  EXPECT_EQ(Offered("tarvenix-batch analyze doc.txt --paper "),
            (Set{"a5", "b5", "a4", "letter", "legal", "a3", "wide", "wide-legal"}));
  EXPECT_EQ(Offered("tarvenix-batch analyze doc.txt --paper=le"), (Set{"legal", "letter"}));
  EXPECT_EQ(Offered("tarvenix-batch print doc.txt --printer epson"), (Set{"epson", "epson-wide"}));
  EXPECT_EQ(Offered("tarvenix-batch files doc.txt --codes "), (Set{"keep", "remove", "translate"}));
  EXPECT_EQ(Offered("tarvenix-batch files doc.txt --pitch "), (Set{"10", "12", "17"}));
  EXPECT_EQ(Offered("tarvenix-batch files doc.txt --port "), (Set{"LPT1", "LPT2", "LPT3"}));
  EXPECT_EQ(Offered("tarvenix-batch analyze --no-"), (Set{"--no-reformat", "--no-numbers"}));
  // --save only where it applies; sides takes no page layout.
  EXPECT_EQ(Offered("tarvenix-batch settings --sa"), (Set{"--save"}));
  EXPECT_EQ(Offered("tarvenix-batch analyze doc.txt --sa"), Set{});
  EXPECT_EQ(Offered("tarvenix-batch sides --p"), (Set{"--port"}));
  // The full-screen program: its flags and its document.
  const Set flags = Offered("tarvenix /");
  for (const char* flag : {"/A", "/B", "/C", "/T", "/D", "/I", "/M"}) EXPECT_TRUE(flags.contains(flag)) << flag;
  EXPECT_TRUE(flags.contains("/tmp"));  // paths begin with / too
  EXPECT_EQ(Offered("tarvenix --"), (Set{"--help", "--version"}));
}

TEST(Completion, OffersFilesForTheDocumentAndTheSettings) {
  const std::string dir = TVX_SOURCE_DIR "/app";
  EXPECT_TRUE(Offered("tarvenix-batch analyze tarvenix_b", dir).contains("tarvenix_batch.cpp"));
  EXPECT_TRUE(Offered("tarvenix-batch settings --settings tarvenix_b", dir).contains("tarvenix_batch.cpp"));
  EXPECT_EQ(Offered("tarvenix-batch files doc.txt --dir comp", dir), (Set{"completion"}));
  EXPECT_EQ(Offered("tarvenix-batch sides comp", dir), Set{});  // sides takes no file
}

// Every option --help lists is offered on the commands it belongs to.
TEST(Completion, OffersEveryOptionTheHelpLists) {
  const std::string help = Output("'" TVX_BATCH "' --help");
  const std::regex option("(^|[ ,/])(--[a-z][a-z-]*)");
  std::set<std::string> listed;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
    listed.insert((*it)[2]);
  ASSERT_GT(listed.size(), 15u) << help;
  Set offered = Offered("tarvenix-batch settings --");
  offered.merge(Offered("tarvenix-batch print doc.txt --"));  // --sheets is print's and sides'
  for (const std::string& name : listed) EXPECT_TRUE(offered.contains(name)) << name;
  EXPECT_TRUE(Offered("tarvenix-batch print doc.txt --sh").contains("--sheets"));
  EXPECT_TRUE(Offered("tarvenix-batch sides --sh").contains("--sheets"));
  EXPECT_FALSE(Offered("tarvenix-batch files doc.txt --sh").contains("--sheets"));
  // sides takes it for any pair, preview for a PDF document.
  EXPECT_TRUE(Offered("tarvenix-batch sides --").contains("--sheets"));
  EXPECT_TRUE(Offered("tarvenix-batch preview doc.pdf out.pdf --sh").contains("--sheets"));
}

}  // namespace
}  // namespace tvx
