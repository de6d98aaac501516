// Prints a 200-page document to a loopback printer once per fault and
// counts, from what the printer read, the pages lost (a page of either
// side that never arrived whole) and the pages printed more than once.
// Every question is answered as an unattended user would: OK, and the
// last page certainly printed as the last whole one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/duplex_run.h"
#include "engine/print_job.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "host/testing/loopback_listener.h"

namespace {

using tvx::host::LoopbackListener;
using Kind = LoopbackListener::FaultKind;

tvx::SettingsRecord Settings() {
  tvx::SettingsRecord s;
  s.PrinterKind = tvx::kEpsonNarrow;
  s.PrinterPort = 1;
  s.PitchCpi = 10;
  s.InsideMarginChars = 10;
  s.OutsideMarginChars = 5;
  s.TopMarginLines = 3;
  s.BottomMarginLines = 3;
  s.LinesPerInch = 6;
  s.PaperWidthHundredths = 850;
  s.PaperHeightHundredths = 1100;
  s.TabWidth = 8;
  s.ReformatDocument = -1;
  s.AutoPageNumbers = -1;
  return s;
}

struct Unattended : tvx::EngineJobHost {
  bool RefreshStatus(const tvx::RunFigures&) override { return true; }
  bool CheckPause() override { return true; }
  bool PrinterError() override {
    if (printer != nullptr) printer->Resume();
    return ++answers < 50;
  }
  int64_t ConnectionLost(const tvx::LostPages& lost) override {
    ++losses;
    if (!PrinterError()) return -1;
    if (sidePages == nullptr) return lost.Estimate;
    // A person at the printer: the last page of this side that came out
    // whole on the connection just lost.
    const std::vector<std::string> got =
        printer->WaitForConnections(static_cast<size_t>(connectionsBefore + losses), 5);
    const std::string& last = got.back();
    const std::vector<std::string>& side = sidePages[lost.First == 1 ? 0 : 1];
    int64_t whole = 0;
    for (size_t i = 0; i < side.size(); ++i)
      if (last.find(side[i]) != std::string::npos) whole = lost.First + 2 * static_cast<int64_t>(i);
    return std::max(whole, lost.Earliest);
  }
  bool BeforeRun(tvx::PrintMode) override { return true; }
  bool ConfirmSide(tvx::Side, const tvx::SheetCount&) override { return true; }
  LoopbackListener* printer = nullptr;
  const std::vector<std::string>* sidePages = nullptr;  // both sides; set: answer as a person who sees the paper
  int connectionsBefore = 0;                            // connections ended before this side began
  int answers = 0, losses = 0;
};

// The pages of a side's stream, each from its first line feed up to and
// with its form feed: what a page sent again holds whatever comes before it
// (the rest of the form-feed code, the codes that restore its modes).
std::vector<std::string> PagesOf(const std::string& stream) {
  std::vector<std::string> pages;
  size_t start = 0;
  while (start < stream.size()) {
    const size_t ff = stream.find('\f', start);
    const size_t end = ff == std::string::npos ? stream.size() : ff + 1;
    const size_t body = std::min(stream.find('\n', start), end);
    pages.push_back(stream.substr(body, end - body));
    start = end;
  }
  return pages;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

struct Result {
  int losses = 0;
  size_t lost = 0, reprinted = 0;
  bool finished = false;
};

// The document, its sides' pages and where it lives.
struct Campaign {
  std::filesystem::path dir;
  std::string doc;
  tvx::SettingsRecord settings = Settings();
  std::vector<std::string> bySide[2];
  std::vector<std::string> pages;
};

struct Fault {
  int buffer;
  Kind kind;
  int side;  // 0 or 1
  size_t byte;
  bool person;  // a person who sees the paper answers, not the estimate
};

Result RunOne(const Campaign& c, const Fault& f) {
  LoopbackListener printer(f.buffer);
  printer.Plan({{static_cast<size_t>(f.side), f.kind, f.byte, 600}});
  tvx::FileServices files(
      std::make_unique<tvx::host::DriveMap>(std::map<char, std::string>{{'C', c.dir.string()}}),
      std::make_unique<tvx::host::PrinterPorts>(
          std::array<std::string, 3>{"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""}, 0.3));
  Unattended host;
  host.printer = &printer;
  if (f.person) host.sidePages = c.bySide;
  host.connectionsBefore = f.side;  // a fault on Side Two: Side One took one connection
  tvx::JobRequest request;
  request.Mode = tvx::PrintToPrinter;
  request.DocumentPath = "C:\\DOC.TXT";
  request.DocumentSize = static_cast<int64_t>(c.doc.size());
  request.SideDirectory = "C:\\OUT";
  const tvx::JobResult r = tvx::RunEngineJob(files, host, c.settings, request);
  std::string received;
  for (const std::string& got : printer.WaitForConnections(2 + static_cast<size_t>(host.losses), 5)) received += got;
  Result result;
  result.losses = host.losses;
  result.finished = r.Outcome == tvx::RunOutcome::Finished;
  for (const std::string& page : c.pages) {
    const size_t n = Occurrences(received, page);
    if (n == 0) ++result.lost;
    if (n > 1) result.reprinted += n - 1;
  }
  return result;
}

Campaign MakeCampaign() {
  Campaign c;
  c.dir = std::filesystem::temp_directory_path() / ("tvx-faults-" + std::to_string(getpid()));
  std::filesystem::create_directories(c.dir / "OUT");
  for (int p = 1; p <= 200; ++p) {
    for (int l = 1; l <= 50; ++l) c.doc += "page " + std::to_string(p) + " line " + std::to_string(l) + " of text\r\n";
    c.doc += "\f";
  }
  std::ofstream(c.dir / "DOC.TXT", std::ios::binary) << c.doc;
  tvx::StringSource source(c.doc);
  tvx::StringSink one, two;
  Unattended quiet;
  tvx::RunDocument(tvx::PrepareRun(c.settings), source, static_cast<int64_t>(c.doc.size()), one, two, quiet, false);
  c.bySide[0] = PagesOf(one.bytes);
  c.bySide[1] = PagesOf(two.bytes);
  c.pages = c.bySide[0];
  c.pages.insert(c.pages.end(), c.bySide[1].begin(), c.bySide[1].end());
  return c;
}

}  // namespace

int main() {
  const Campaign c = MakeCampaign();
  size_t sideBytes[2] = {0, 0};
  for (int side = 0; side < 2; ++side)
    for (const std::string& page : c.bySide[side]) sideBytes[side] += page.size();
  const Kind kinds[] = {Kind::Reset, Kind::Close, Kind::Stall, Kind::StallThenReset};
  const char* kindNames[] = {"reset", "close", "stall", "stall+reset"};
  const double at[] = {0.001, 0.1, 0.37, 0.63, 0.9, 0.99, 1.0};
  std::vector<Fault> faults;
  for (bool person : {false, true})
    for (int buffer : {4096, 0, 4 << 20})
      for (Kind kind : kinds)
        for (int side = 0; side < 2; ++side)
          for (double f : at)
            faults.push_back(
                {buffer, kind, side,
                 std::min(sideBytes[side] - 10, static_cast<size_t>(f * static_cast<double>(sideBytes[side]))),
                 person});
  // By who answers (false: the estimate, true: a person at the printer), then buffer.
  std::map<std::pair<bool, int>, std::vector<size_t>> reprintsPerLoss;
  size_t lostPages = 0, unfinished = 0;
  int losses = 0;
  for (const Fault& f : faults) {
    const Result result = RunOne(c, f);
    lostPages += result.lost;
    losses += result.losses;
    if (!result.finished) ++unfinished;
    if (result.losses > 0)
      reprintsPerLoss[{f.person, f.buffer}].push_back(result.reprinted / static_cast<size_t>(result.losses));
    if (result.lost > 0 || !result.finished)
      std::printf("  %s at %zu of side %d, buffer %d: %s, %zu pages lost\n", kindNames[static_cast<int>(f.kind)],
                  f.byte, f.side + 1, f.buffer, result.finished ? "finished" : "not finished", result.lost);
  }
  std::printf("faults tried: %zu (%zu runs did not finish), connections lost: %d, pages lost: %zu\n", faults.size(),
              unfinished, losses, lostPages);
  for (auto& [key, list] : reprintsPerLoss) {
    std::sort(list.begin(), list.end());
    size_t sum = 0;
    for (size_t n : list) sum += n;
    std::printf("%s, receive buffer %s: pages printed again per loss: median %zu, mean %.1f, max %zu (of %zu losses)\n",
                key.first ? "the last whole page seen" : "the estimate",
                key.second == 0 ? "default" : std::to_string(key.second).c_str(), list[list.size() / 2],
                static_cast<double>(sum) / static_cast<double>(list.size()), list.back(), list.size());
  }
  std::filesystem::remove_all(c.dir);
  return lostPages == 0 ? 0 : 1;
}
