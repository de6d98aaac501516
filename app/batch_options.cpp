#include "app/batch_options.h"

#include <array>

#include "app/batch_commands.h"

namespace tvx {

namespace {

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

constexpr std::array kOptions = {
    BatchOption{"--settings", true, SetSettingsFile},
    BatchOption{"--dir", true, SetDir},
    BatchOption{"--encoding", true, SetEncoding},
};

const BatchOption* FindOption(std::string_view name) {
  for (const BatchOption& option : kOptions)
    if (option.Name == name) return &option;
  return nullptr;
}

// FILE and OUT.pdf after the command, as many as it takes.
std::string TakeArgument(const std::string& a, BatchOptions& o) {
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
  line.Command = FindBatchCommand(o.Command);
  if (!line.Command) return "unknown command " + o.Command;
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

std::span<const BatchOption> BatchOptionTable() { return kOptions; }

CommandLine ParseBatchCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t i = 0; i < args.size() && line.Error.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      line.What = CommandLine::Action::Help;
      return line;
    }
    if (a == "--version") {
      line.What = CommandLine::Action::Version;
      return line;
    }
    if (!a.starts_with("-") || a == "-") {
      line.Error = TakeArgument(a, line.Options);
      continue;
    }
    const size_t equals = a.find('=');
    const BatchOption* option = FindOption(std::string_view(a).substr(0, equals));
    if (!option || (equals != std::string::npos && !option->TakesValue)) {
      line.Error = "unknown option " + a;
    } else if (!option->TakesValue) {
      line.Error = option->Apply(line.Options, "");
    } else if (equals != std::string::npos) {
      line.Error = option->Apply(line.Options, a.substr(equals + 1));
    } else if (i + 1 >= args.size()) {
      line.Error = a + " needs a value";
    } else {
      line.Error = option->Apply(line.Options, args[++i]);
    }
  }
  if (line.Error.empty()) line.Error = CheckCommand(line);
  return line;
}

}  // namespace tvx
