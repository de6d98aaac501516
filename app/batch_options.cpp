/*
 * Turns the argument list into a CommandLine holding the command, its arguments, the option values
 * and the first usage error. The kOptions table pairs each option name with a setter that either
 * changes the BatchOptions or returns a message. ParseBatchCommandLine reads from left to right,
 * giving plain words to TakeArgument and options to their setters, and keeps the text of those
 * that change a setting in Typed. CheckCommand then holds the whole against the command's table
 * entry, and runs only when the reading left no error.
 */
#include "app/batch_options.h"

#include <algorithm>
#include <array>

#include "app/batch_commands.h"

namespace tvx {

namespace {

// A repeated --settings keeps the last name. Whether the file exists is tested later, in
// ResolveBatchPaths.
std::string SetSettingsFile(BatchOptions& o, const std::string& value) {
  o.SettingsFile = value;
  return "";
}

std::string SetDir(BatchOptions& o, const std::string& value) {
  o.Dir = value;
  return "";
}

std::string SetEncoding(BatchOptions& o, const std::string& value) {
  if (!ParseDocumentEncoding(value, o.Encoding)) return "unknown encoding " + value + " (utf-8, cp437 or auto)";
  return "";
}

// Three names give "a, b or c", two give "a or b", and a single one stands alone.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return out;
}

// A whole number of up to four digits.
bool ParseNumber(const std::string& text, int& value) {
  // The length limit keeps the value at 9999 or less, so the sum cannot overflow. Signs and spaces
  // are refused, leading zeros are not: "0012" is 12. After a refusal the value may be half read
  // ("1x" leaves 1), so callers use it only on true.
  if (text.empty() || text.size() > 4) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

std::string SetPaper(BatchOptions& o, const std::string& value) {
  int entry = 0;
  if (!ParsePaperName(value, entry))
    return "--paper " + value + ": unknown paper (" + Joined(PaperNames()) + ", or its inches such as 8.5x11)";
  o.Changes.PaperEntry = entry;
  return "";
}

std::string SetPitch(BatchOptions& o, const std::string& value) {
  int n = 0;
  if (!ParseNumber(value, n) || (n != 10 && n != 12 && n != 17))
    return "--pitch " + value + ": the pitch is 10, 12 or 17 characters per inch";
  o.Changes.Pitch = n;
  return "";
}

std::string SetLpi(BatchOptions& o, const std::string& value) {
  int n = 0;
  if (!ParseNumber(value, n) || (n != 6 && n != 8)) return "--lpi " + value + ": the spacing is 6 or 8 lines per inch";
  o.Changes.LinesPerInch = n;
  return "";
}

std::string SetMargins(BatchOptions& o, const std::string& value) {
  std::vector<int> numbers;
  // The bound is <= so that an empty last piece is still looked at: "10," has a piece at 3, its
  // length, which ParseNumber refuses. For "10,5" the second piece starts at 3, no comma is found,
  // the end 4 is used instead, and the next start of 5 ends the loop.
  for (size_t at = 0; at <= value.size();) {
    const size_t comma = std::min(value.find(',', at), value.size());
    int n = 0;
    if (!ParseNumber(value.substr(at, comma - at), n)) {
      // Dropping the numbers already read sends "10,5,x" to the one message below, instead of
      // letting its two good numbers pass as a pair.
      numbers.clear();
      break;
    }
    numbers.push_back(n);
    at = comma + 1;
  }
  if (numbers.size() != 2 && numbers.size() != 4)
    return "--margins " + value +
           ": give INSIDE,OUTSIDE in characters, and TOP,BOTTOM in lines after them if you wish (10,5 or 10,5,3,3)";
  o.Changes.InsideMargin = numbers[0];
  o.Changes.OutsideMargin = numbers[1];
  // With two numbers the top and bottom changes are left alone, so the values from the settings,
  // or from an earlier --margins with four, still hold.
  if (numbers.size() == 4) {
    o.Changes.TopMargin = numbers[2];
    o.Changes.BottomMargin = numbers[3];
  }
  return "";
}

std::string SetReformat(BatchOptions& o, const std::string&) {
  o.Changes.Reformat = true;
  return "";
}

// Writes the same field as SetReformat, so the later of the two options wins. The value is unnamed
// because a plain flag is given an empty one.
std::string SetNoReformat(BatchOptions& o, const std::string&) {
  o.Changes.Reformat = false;
  return "";
}

std::string SetNumbers(BatchOptions& o, const std::string&) {
  o.Changes.PageNumbers = true;
  return "";
}

std::string SetNoNumbers(BatchOptions& o, const std::string&) {
  o.Changes.PageNumbers = false;
  return "";
}

std::string SetPrinter(BatchOptions& o, const std::string& value) {
  int kind = 0;
  if (!ParsePrinterName(value, kind))
    return "--printer " + value + ": unknown printer (" + Joined(PrinterNames()) + ")";
  o.Changes.PrinterKind = kind;
  return "";
}

std::string SetCarriage(BatchOptions& o, const std::string& value) {
  int n = 0;
  // ParseNumber lets through 0 and numbers up to 9999, so both ends of the range are tested here.
  if (!ParseNumber(value, n) || n < 1 || n > 999)
    return "--carriage " + value + ": the carriage width is 1 to 999 characters at 10 pitch";
  o.Changes.CarriageWidth = n;
  return "";
}

std::string SetCodes(BatchOptions& o, const std::string& value) {
  // Parsed into a local first, so that a refused name leaves Changes untouched.
  CodeFilterChoice codes;
  if (!ParseCodesName(value, codes)) return "--codes " + value + ": " + Joined(CodesNames());
  o.Changes.Codes = codes;
  return "";
}

std::string SetPort(BatchOptions& o, const std::string& value) {
  int port = 0;
  if (!ParsePortName(value, port)) return "--port " + value + ": LPT1, LPT2 or LPT3";
  o.Changes.Port = port;
  return "";
}

std::string SetJson(BatchOptions& o, const std::string&) {
  o.Json = true;
  return "";
}

std::string SetSave(BatchOptions& o, const std::string&) {
  o.Save = true;
  return "";
}

std::string SetSheets(BatchOptions& o, const std::string& value) {
  if (!ParseSheetRange(value, o.Sheets)) return "--sheets takes K-L, K or K- (sheets counted from 1), not " + value;
  return "";
}

// An empty second column marks an option without a value, as TakesValue tests it. The last column
// is the word under which the option is kept in Typed; nullopt keeps it out of that list.
// Opposites such as --numbers and --no-numbers share a word, so TypedFor finds whichever came
// last.
constexpr std::array kOptions = {
    BatchOption{"--settings", "PRM", SetSettingsFile, std::nullopt},
    BatchOption{"--dir", "DIR", SetDir, std::nullopt},
    BatchOption{"--encoding", "utf-8|cp437|auto", SetEncoding, std::nullopt},
    BatchOption{"--paper", "a5|b5|a4|letter|legal|a3|wide|wide-legal", SetPaper, SettingWord::Paper},
    BatchOption{"--pitch", "10|12|17", SetPitch, SettingWord::Pitch},
    BatchOption{"--lpi", "6|8", SetLpi, SettingWord::Lpi},
    BatchOption{"--margins", "INSIDE,OUTSIDE[,TOP,BOTTOM]", SetMargins, SettingWord::Margins},
    BatchOption{"--reformat", "", SetReformat, SettingWord::Reformat},
    BatchOption{"--no-reformat", "", SetNoReformat, SettingWord::Reformat},
    BatchOption{"--numbers", "", SetNumbers, SettingWord::Numbers},
    BatchOption{"--no-numbers", "", SetNoNumbers, SettingWord::Numbers},
    BatchOption{"--printer", "custom|custom-wide|ibm|ibm-wide|epson|epson-wide", SetPrinter, SettingWord::Printer},
    BatchOption{"--carriage", "N", SetCarriage, SettingWord::Carriage},
    BatchOption{"--codes", "keep|remove|translate", SetCodes, SettingWord::Codes},
    BatchOption{"--port", "LPT1|LPT2|LPT3", SetPort, SettingWord::Port},
    BatchOption{"--json", "", SetJson, std::nullopt},
    BatchOption{"--save", "", SetSave, std::nullopt},
    BatchOption{"--sheets", "K-L", SetSheets, std::nullopt},
};

const BatchOption* FindOption(std::string_view name) {
  for (const BatchOption& option : kOptions)
    if (option.Name == name) return &option;
  return nullptr;
}

// FILE and OUT.pdf after the command, as many as it takes.
std::string TakeArgument(const std::string& a, BatchOptions& o) {
  // Position alone decides: first the command, then FILE, then OUT.pdf if the command takes one. A
  // FILE is stored even for a command that takes none, and CheckCommand refuses it afterwards.
  if (o.Command.empty()) {
    o.Command = a;
  } else if (o.File.empty()) {
    o.File = a;
  } else if (const BatchCommand* command = FindBatchCommand(o.Command);
             command && command->Args == BatchArgs::FileAndOutput && o.Output.empty()) {
    o.Output = a;
  } else {
    return "too many arguments";
  }
  return "";
}

// The command and the arguments it needs.
std::string CheckCommand(CommandLine& line) {
  const BatchOptions& o = line.Options;
  if (o.Command.empty()) return "no command given";
  // Looked up only now, after all arguments are read; the tests below depend on the entry being
  // there.
  line.Command = FindBatchCommand(o.Command);
  if (!line.Command) return "unknown command " + o.Command;
  if (o.Json && !line.Command->TakesJson) return o.Command + " takes no --json";
  if (o.Save && o.Command != "settings") return "--save is an option of the settings command";
  // preview takes it for a PDF document alone (said at the run).
  if (!o.Sheets.All() && o.Command != "print" && o.Command != "sides" && o.Command != "preview")
    return "--sheets goes with print, sides and preview";
  if (!line.Command->TakesLayout) {
    // The port stays allowed because it chooses where the pages go, not how they are laid out. The
    // first other setting typed is the one named in the message.
    for (const auto& [word, typed] : o.Typed)
      if (word != SettingWord::Port)
        return o.Command + " prints the pages the side files hold: " + typed + " does not apply";
  }
  switch (line.Command->Args) {
    case BatchArgs::None:
      if (!o.File.empty()) return o.Command + " takes no FILE";
      break;
    case BatchArgs::File:
      if (o.File.empty()) return o.Command + " needs a FILE";
      break;
    case BatchArgs::FileAndOutput:
      if (o.File.empty()) return o.Command + " needs a FILE";
      if (o.Output.empty()) return o.Command + " needs a FILE and an OUT.pdf";
      break;
  }
  return "";
}

}  // namespace

std::string BatchOptions::TypedFor(SettingWord word) const {
  // Runs on to the last match, since a later option overrides an earlier one: after "--paper a4
  // --paper letter" the answer is "--paper letter". A setting that was not typed gives "".
  std::string out;
  for (const auto& [w, typed] : Typed)
    if (w == word) out = typed;
  return out;
}

CommandLine ParseBatchCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t i = 0; i < args.size() && line.Error.empty(); ++i) {
    const std::string& a = args[i];
    // Returns before CheckCommand, so --help on its own is not answered with "no command given".
    if (a == "--help" || a == "-h") {
      line.What = CommandLine::Action::Help;
      return line;
    }
    if (a == "--version") {
      line.What = CommandLine::Action::Version;
      return line;
    }
    // A lone "-" counts as a plain argument, not as an option.
    if (!a.starts_with("-") || a == "-") {
      line.Error = TakeArgument(a, line.Options);
      continue;
    }
    // Without "=", find gives npos and substr takes the whole argument as the name.
    const size_t equals = a.find('=');
    const BatchOption* option = FindOption(std::string_view(a).substr(0, equals));
    std::string value;
    // A flag with a value attached, such as --json=1, is refused like an unknown name.
    if (!option || (equals != std::string::npos && !option->TakesValue())) {
      line.Error = "unknown option " + a;
    } else if (option->TakesValue() && equals == std::string::npos && i + 1 >= args.size()) {
      line.Error = a + " needs a value (" + std::string(option->Value) + ")";
    } else {
      // The branch above has made sure that a next argument exists. It is taken whatever it looks
      // like: "--dir --json" makes "--json" the directory.
      if (option->TakesValue()) value = equals != std::string::npos ? a.substr(equals + 1) : args[++i];
      line.Error = option->Apply(line.Options, value);
    }
    // A null option has set Error above, so the pointer is read only when it is valid.
    // "--paper=a4" is kept as "--paper a4", the same text as when the two are typed apart.
    if (line.Error.empty() && option->Setting) {
      const std::string typed = std::string(option->Name) + (value.empty() ? "" : " " + value);
      line.Options.Typed.emplace_back(*option->Setting, typed);
    }
  }
  if (line.Error.empty()) line.Error = CheckCommand(line);
  return line;
}

}  // namespace tvx
