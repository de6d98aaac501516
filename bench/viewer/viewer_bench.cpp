// Times the file viewer on large files and prints one line per figure:
//   first_page_1gb_ms  opening a 1 GB text file until its first page shows
//   end_16384_ms       End on a file of 16,384 lines (index built from scratch)
//   end_2m_ms          End on a file of 2,041,000 lines, and the memory the
//   end_2m_index_kb    viewer's line index takes for it
// The files are made in a temporary directory (argument 1, else the system's
// temporary directory) and removed afterwards. run.sh puts the figures next
// to those of `less` on the same files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/file_services.h"
#include "tests/support/script_backend.h"
#include "ui/console.h"
#include "viewer/file_viewer.h"
#include "viewer/line_index.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kMillionLines = 2041000;

void WriteLines(const std::filesystem::path& path, int64_t bytes, int64_t lines) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  int64_t written = 0;
  for (int64_t n = 1; (lines == 0 || n <= lines) && (bytes == 0 || written < bytes); ++n) {
    block += "This is line " + std::to_string(n) + " of a large plain text file for the viewer.\n";
    if (block.size() > (1 << 20)) {
      out << block;
      written += static_cast<int64_t>(block.size());
      block.clear();
    }
  }
  out << block;
}

// Median milliseconds of runs of the viewer over the script.
double TimeViewer(const std::string& dosName, const std::vector<int>& scanCodes, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    tvx::test::ScriptBackend backend;
    tvx::Console con(backend);
    tvx::FileServices files;
    for (int code : scanCodes) backend.Extended(code);
    backend.Key("\x1b");
    tvx::ViewerServices services{con, files, "C:"};
    int mode = 0;
    con.Locate(1, 1);
    auto start = Clock::now();
    tvx::FileViewer(services, dosName, 78, 22, 48, 0, mode, 0);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (mode != 0) std::fprintf(stderr, "viewer refused %s\n", dosName.c_str());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path dir = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) / "tvx_viewer_bench";
  fs::create_directories(dir);
  const bool keep = argc > 2 && std::string(argv[2]) == "keep";
  if (!fs::exists(dir / "BIG.TXT") || fs::file_size(dir / "BIG.TXT") < (int64_t{1} << 30))
    WriteLines(dir / "BIG.TXT", int64_t{1} << 30, 0);
  WriteLines(dir / "LINES.TXT", 0, 16384);
  WriteLines(dir / "MILLION.TXT", 0, kMillionLines);
  setenv("TARVENIX_DRIVES", ("C=" + dir.string()).c_str(), 1);

  constexpr int kEnd = 79;
  double firstPage = TimeViewer("C:\\BIG.TXT", {}, 21);
  double open = TimeViewer("C:\\LINES.TXT", {}, 21);
  double withEnd = TimeViewer("C:\\LINES.TXT", {kEnd}, 21);
  double openMillion = TimeViewer("C:\\MILLION.TXT", {}, 5);
  double endMillion = TimeViewer("C:\\MILLION.TXT", {kEnd}, 5);
  std::printf("first_page_1gb_ms %.3f\n", firstPage);
  std::printf("open_16384_ms %.3f\n", open);
  std::printf("end_16384_ms %.3f\n", withEnd - open);
  std::printf("end_2m_ms %.3f\n", endMillion - openMillion);
  // One kept 8-byte start per LineIndex::kStep lines.
  std::printf("end_2m_index_kb %.1f\n", (kMillionLines / tvx::LineIndex::kStep + 1) * 8 / 1024.0);
  std::printf("files %s\n", dir.string().c_str());
  if (!keep) fs::remove_all(dir);
  return 0;
}
