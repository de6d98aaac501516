// Print to Printer through the private scheduler: a raw queue takes the
// bytes, a queue with a driver gets one PDF job per side, each followed
// until it is completed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/print_job.h"
#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/cups_jobs.h"
#include "host/lpt/printer_ports.h"
#include "host/lpt/route.h"
#include "host/testing/loopback_listener.h"
#include "tests/engine/engine_test_util.h"
#include "tests/host/temp_dir.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/run_hosts.h"

extern char** environ;

namespace tvx {
namespace {

using test::TempDir;

// model: "raw", or a driver that hands the printer PDF.
bool AddQueue(const std::string& name, int port, const std::string& model) {
  const std::string cmd = "lpadmin -p " + name + " -E -v 'socket://127.0.0.1:" + std::to_string(port) +
                          "/?snmp=false' -m " + model + " 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}
const std::string kPdfDriver = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";

struct QueueHost : EngineJobHost {
  bool RefreshStatus(const RunFigures&) override { return true; }
  bool CheckPause() override { return true; }
  bool PrinterError() override { return false; }
  bool BeforeRun(PrintMode) override { return true; }
  bool ConfirmSide(Side side, const SheetCount&) override {
    events.push_back("side " + std::to_string(SideNumber(side)));
    return true;
  }
  bool ConfirmBacks(const PaperText&) override {
    events.push_back("backs");
    return true;
  }
  // Polls as the window does; cancels once the text holds cancelAt.
  bool FollowJob(JobWatch& job) override {
    events.push_back("job " + job.Title());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      const JobProgress p = job.Poll();
      if (texts.empty() || texts.back() != p.Text) texts.push_back(p.Text);
      if (!p.Message.empty() && (messages.empty() || messages.back() != p.Message)) messages.push_back(p.Message);
      if (p.Completed) {
        events.push_back("completed");
        return true;
      }
      if (p.Ended) return false;
      if (!cancelAt.empty() && p.Text.find(cancelAt) != std::string::npos) {
        job.Cancel();
        events.push_back("cancelled");
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::vector<std::string> events, texts, messages;
  std::string cancelAt;
};

class CupsPrintTest : public ::testing::Test {
 protected:
  TempDir dir;
  QueueHost host;
  SettingsRecord settings = test::DefaultSettings();

  void SetUp() override {
    if (std::getenv("CUPS_SERVER") == nullptr) GTEST_SKIP() << "needs the private scheduler (run through ctest)";
    dir.MakeDir("OUT");
  }
  JobResult Print(int pages, const std::string& destination) {
    std::string document;
    for (int p = 1; p <= pages; ++p)
      document += (p > 1 ? "\f" : "") + std::string("Text ") + std::to_string(p) + "\r\n";
    return PrintDocument(document, destination);
  }
  JobResult PrintDocument(const std::string& document, const std::string& destination) {
    FileServices files(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
                       std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 5.0));
    dir.Write("LETTER.TXT", document);
    JobRequest r;
    r.Mode = PrintToPrinter;
    r.DocumentPath = "C:\\LETTER.TXT";
    r.DocumentSize = static_cast<int64_t>(document.size());
    r.SideDirectory = "C:\\OUT";
    return RunEngineJob(files, host, settings, r);
  }
  int PagesOf(const std::string& bytes) {
    const std::string path = (dir.Path() / "received.pdf").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return test::PdfPages(path);
  }
};

TEST_F(CupsPrintTest, QueuesAreRawOrRenderedAsTheirDriverSaysUnlessForced) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXROUTERAW", printer.Port(), "raw"));
  ASSERT_TRUE(AddQueue("TVXROUTEPDF", printer.Port(), kPdfDriver));
  struct Case {
    std::string destination;
    RouteKind kind;
  } cases[] = {
      {"cups:TVXROUTERAW", RouteKind::Raw},       {"cups:TVXROUTEPDF", RouteKind::CupsPdf},
      {"cups:TVXROUTEPDF?raw", RouteKind::Raw},   {"cups:TVXROUTERAW?pdf,faceup", RouteKind::CupsPdf},
      {"cups:NO_SUCH_QUEUE", RouteKind::Missing}, {"socket://127.0.0.1:9", RouteKind::Raw},
      {"pdf:/tmp", RouteKind::PdfFiles},          {"", RouteKind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(host::RouteOf(c.destination).Kind, c.kind) << c.destination;
  EXPECT_EQ(host::RouteOf("cups:TVXROUTERAW?pdf,faceup,rotate").Options,
            (std::vector<std::string>{"pdf", "faceup", "rotate"}));
  EXPECT_TRUE(host::RouteOf("cups:TVXROUTEPDF").Options.empty());
}

// A side handed whole to a port's destination: a Text side passes a queue's
// driver and reaches the printer byte for byte, its job followed until it is
// completed; a destination that is no queue refuses a side with a reason.
TEST_F(CupsPrintTest, ADestinationTakesASideWholeOnlyWhenItIsAQueue) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXSUBMIT", printer.Port(), kPdfDriver));
  // ESC E, SI, text, a form feed and bytes that are no text: a NUL and Ctrl-Z.
  const std::string bytes("\x1b\x45\x0fSide One\r\n\f\xb3\0\x1a", 17);
  dir.Write("SIDE1.PRN", bytes);
  const std::string path = (dir.Path() / "SIDE1.PRN").string();
  FileServices files(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
                     std::make_unique<host::PrinterPorts>(
                         std::array<std::string, 3>{"cups:TVXSUBMIT?raw", "socket://127.0.0.1:9", ""}, 5.0));
  const std::unique_ptr<PrintDestination> queue = files.OpenPrintDestination(1);
  EXPECT_EQ(queue->Route().Kind, RouteKind::Raw);
  std::string error;
  const std::unique_ptr<SpoolerJob> job = queue->Submit({SideFormat::Text, path, "LETTER.TXT - Side One"}, error);
  ASSERT_TRUE(job) << error;
  JobStatus status;
  for (int i = 0; i < 300 && !(status = job->Poll()).Completed() && !status.Ended(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(status.Completed()) << status.Text;
  EXPECT_EQ(status.Text, "completed");
  EXPECT_EQ(printer.WaitForConnections(1, 30), std::vector<std::string>{bytes});

  struct Case {
    int port;
    std::string error;
  } cases[] = {{2, "socket://127.0.0.1:9 is no printer queue"}, {3, "no printer is set"}};
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(files.OpenPrintDestination(c.port)->Submit({SideFormat::Text, path, "x"}, error)) << c.port;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(CupsPrintTest, ARenderedQueueGetsTwoPdfJobsAndSideTwoWaitsForSideOneToBeCompleted) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXPDF", printer.Port(), kPdfDriver));
  const JobResult r = Print(5, "cups:TVXPDF");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(host.events, (std::vector<std::string>{"job LETTER.TXT - Side One", "completed", "backs",
                                                   "job LETTER.TXT - Side Two", "completed"}));
  const std::vector<std::string> jobs = printer.WaitForConnections(2, 30);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(PagesOf(jobs[0]), 3);
  EXPECT_EQ(PagesOf(jobs[1]), 2);
  EXPECT_EQ(host.texts.back(), "completed");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "OUT"));
}

// A PDF document: the odd pages in the first job, the even ones in the
// second, as the driver hands them to the printer; a raw queue gets nothing.
TEST_F(CupsPrintTest, APdfDocumentGoesToARenderedQueueAsItsPagesAndARawQueueGetsNothing) {
  host::LoopbackListener printer, rawPrinter;
  ASSERT_TRUE(AddQueue("TVXPDFDOC", printer.Port(), kPdfDriver));
  ASSERT_TRUE(AddQueue("TVXPDFRAW", rawPrinter.Port(), "raw"));
  const std::string pdf = test::MakePdf(5);
  dir.Write("REPORT.PDF", pdf);
  auto run = [&](const std::string& destination) {
    FileServices files(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', dir.Str()}}),
                       std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 5.0));
    JobRequest r;
    r.Mode = PrintToPrinter;
    r.DocumentPath = "C:\\REPORT.PDF";
    r.DocumentSize = static_cast<int64_t>(pdf.size());
    r.SideDirectory = "C:\\OUT";
    return RunEngineJob(files, host, settings, r);
  };
  const JobResult r = run("cups:TVXPDFDOC");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  EXPECT_EQ(host.events, (std::vector<std::string>{"job REPORT.PDF - Side One", "completed", "backs",
                                                   "job REPORT.PDF - Side Two", "completed"}));
  const std::vector<std::string> jobs = printer.WaitForConnections(2, 30);
  ASSERT_EQ(jobs.size(), 2u);
  const std::string received = (dir.Path() / "received.pdf").string();
  for (size_t job = 0; job < 2; ++job) {
    std::ofstream(received, std::ios::binary) << jobs[job];
    // The default paper path (face down, the lower side printed): both sides last first.
    const std::vector<int> expected = job == 0 ? std::vector<int>{5, 3, 1} : std::vector<int>{4, 2};
    ASSERT_EQ(test::PdfPages(received), static_cast<int>(expected.size()));
    for (size_t p = 0; p < expected.size(); ++p)
      EXPECT_NE(test::Layout(received, static_cast<int>(p + 1)).find("Document page " + std::to_string(expected[p])),
                std::string::npos)
          << "job " << job + 1 << " page " << p + 1;
  }

  host.events.clear();
  const JobResult raw = run("cups:TVXPDFRAW");
  EXPECT_EQ(raw.Outcome, RunOutcome::Failed);
  EXPECT_NE(raw.Message.find("REPORT.PDF is a PDF document; LPT1 takes only text"), std::string::npos) << raw.Message;
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(test::Output("lpstat -o TVXPDFRAW"), "");
  EXPECT_TRUE(rawPrinter.WaitForConnections(1, 1).empty());
}

TEST_F(CupsPrintTest, AStoppedQueueShowsItsReasonAndItsJobCanBeCancelled) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXSTOP", printer.Port(), kPdfDriver));
  ASSERT_EQ(std::system("cupsdisable -r 'Toner being replaced' TVXSTOP"), 0);
  host.cancelAt = "printer stopped";
  const JobResult r = Print(3, "cups:TVXSTOP");
  EXPECT_EQ(r.Outcome, RunOutcome::Cancelled);
  EXPECT_EQ(host.events, (std::vector<std::string>{"job LETTER.TXT - Side One", "cancelled"}));
  ASSERT_FALSE(host.texts.empty());
  EXPECT_EQ(host.texts.back(), "pending - printer stopped: paused");
  // The administrator's reason, as the scheduler gives it.
  EXPECT_NE(std::find(host.messages.begin(), host.messages.end(), "Toner being replaced"), host.messages.end())
      << testing::PrintToString(host.messages);
  // Nothing is left in the queue, and nothing reached the printer.
  EXPECT_EQ(test::Output("lpstat -o TVXSTOP"), "");
  std::system("cupsenable TVXSTOP");
  EXPECT_TRUE(printer.WaitForConnections(1, 1).empty());
}

TEST_F(CupsPrintTest, TheRawQueueStillGetsTheBytesUnchangedAndSideTwoWaitsForItsJob) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXRAWPRINT", printer.Port(), "raw"));
  const JobResult r = Print(3, "cups:TVXRAWPRINT");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  // The Print Side Two window only once Side One's raw job has printed.
  EXPECT_EQ(host.events, (std::vector<std::string>{"job LETTER.TXT - Side One", "completed", "side 2",
                                                   "job LETTER.TXT - Side Two", "completed"}));
  // The same bytes the engine makes for the two sides.
  const test::RunSides sides = test::SidesOf(settings, test::ReadAll(dir.Path() / "LETTER.TXT"));
  EXPECT_EQ(printer.WaitForConnections(2, 30), (std::vector<std::string>{sides.one, sides.two}));
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Only a scheduler that answers can say that a queue is not there.
TEST_F(CupsPrintTest, AQueueTheSchedulerDoesNotKnowIsNamedBeforeTheRun) {
  const JobResult r = Print(3, "cups:NO_SUCH_QUEUE_TVX");
  EXPECT_EQ(r.Outcome, RunOutcome::Failed);
  EXPECT_EQ(r.Message, "The printer queue NO_SUCH_QUEUE_TVX of LPT1 does not exist. Check its name with lpstat -p.");
  EXPECT_FALSE(r.RunBegan);
  EXPECT_TRUE(host.events.empty());
}

// "cups:" stands for the scheduler's default queue; without one the message
// says so rather than naming a queue that is not there.
TEST_F(CupsPrintTest, NoDefaultQueueIsSaidSo) {
  if (std::system("lpstat -d 2>/dev/null | grep -q 'no system default'") != 0)
    GTEST_SKIP() << "the scheduler has a default queue";
  const JobResult r = Print(1, "cups:");
  EXPECT_EQ(r.Outcome, RunOutcome::Failed);
  EXPECT_EQ(r.Message,
            "There is no default printer queue for LPT1 (cups:). Name a queue, as in TARVENIX_LPT1=cups:QUEUE, or make "
            "one the default with lpoptions -d QUEUE.");
  EXPECT_FALSE(r.RunBegan);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// tarvenix-batch following a job that waits in a stopped queue: the user
// can cancel it there, by a line or by Ctrl+C, and the queue is left empty.
class BatchFollowTest : public CupsPrintTest {
 protected:
  host::LoopbackListener printer;

  void SetUp() override {
    CupsPrintTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(AddQueue("TVXBATCHSTOP", printer.Port(), kPdfDriver));
    ASSERT_EQ(std::system("cupsdisable TVXBATCHSTOP"), 0);
    dir.Write("LETTER.TXT", "Page 1\fPage 2\fPage 3\n");
  }
  void TearDown() override {
    if (IsSkipped()) return;
    // Nothing is left in the queue, and nothing reached the printer.
    EXPECT_EQ(test::Output("lpstat -o TVXBATCHSTOP"), "");
    std::system("cupsenable TVXBATCHSTOP");
    EXPECT_TRUE(printer.WaitForConnections(1, 1).empty());
  }
  // Starts the print command with `input` as its standard input.
  pid_t Start(const std::string& input) {
    dir.Write("stdin.txt", input);
    const std::string command = "cd '" + dir.Str() + "' && exec env TARVENIX_DRIVES='C=" + dir.Str() +
                                "' TARVENIX_LPT1=cups:TVXBATCHSTOP '" TVX_BATCH_PATH
                                "' print LETTER.TXT --dir OUT < stdin.txt > out.txt 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
    return pid;
  }
  // The command's exit status; -1 when a signal ended it, -2 when it
  // still ran after 30 s (it is killed then).
  int ExitStatus(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    std::system("cancel -a TVXBATCHSTOP 2>/dev/null");
    return -2;
  }
  // Waits (at most 30 s) until the command's output holds text.
  bool Shows(const std::string& text) {
    for (int i = 0; i < 600; ++i) {
      if (test::ReadAll(dir.Path() / "out.txt").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(BatchFollowTest, CAndEnterCancelsTheJobInTheQueue) {
  const pid_t pid = Start("\nc\n");  // Side One, then cancel while it waits
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ExitStatus(pid), 3);
  const std::string out = test::ReadAll(dir.Path() / "out.txt");
  EXPECT_NE(out.find("LETTER.TXT - Side One: waiting for the printer; type C and Enter, or press Ctrl+C, to cancel"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("LETTER.TXT - Side One: cancelled\n"), std::string::npos) << out;
  EXPECT_NE(out.find("tarvenix-batch: cancelled\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Side Two"), std::string::npos) << out;
}

TEST_F(BatchFollowTest, CtrlCCancelsTheJobBeforeTheCommandEnds) {
  // The input ends after Side One's answer: the end of a script is no
  // request to stop, so the job stays followed until Ctrl+C.
  const pid_t pid = Start("\n");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Shows("LETTER.TXT - Side One: pending - printer stopped")) << test::ReadAll(dir.Path() / "out.txt");
  EXPECT_NE(test::Output("lpstat -o TVXBATCHSTOP"), "");
  kill(pid, SIGINT);
  EXPECT_EQ(ExitStatus(pid), 3);
  const std::string out = test::ReadAll(dir.Path() / "out.txt");
  EXPECT_NE(out.find("LETTER.TXT - Side One: cancelled\n"), std::string::npos) << out;
  EXPECT_NE(out.find("tarvenix-batch: cancelled\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Each side's job holds its pages whole and in order, however many pieces
// the side was handed to the printer in.
TEST_F(CupsPrintTest, AFortyPageJobReachesTheQueueWithEveryPageWhole) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXPDF40", printer.Port(), kPdfDriver));
  settings.ReformatDocument = -1;
  // Both sides first page first, so that job page n is the side's page n.
  const JobResult r = PrintDocument(test::NumberedPages(40, 60), "cups:TVXPDF40?faceup,upperside");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  const std::vector<std::string> jobs = printer.WaitForConnections(2, 60);
  ASSERT_EQ(jobs.size(), 2u);
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    const std::string path = (dir.Path() / ("job" + std::to_string(side) + ".pdf")).string();
    std::ofstream(path, std::ios::binary) << jobs[static_cast<size_t>(side - 1)];
    ASSERT_EQ(test::PdfPages(path), 20);
    for (int page = 1; page <= 20; ++page)
      EXPECT_EQ(test::WholePage(test::Layout(path, page), 60), 2 * page - 2 + side) << "page " << page;
  }
}

// A 66-line page without reformatting reaches from the top of the sheet
// to its foot: on a queue that reports a border (this driver: a quarter
// inch at the sides, half an inch at top and bottom) every row lands inside it.
TEST_F(CupsPrintTest, EveryRowLandsInsideTheQueuesImageableArea) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXPDFAREA", printer.Port(), kPdfDriver));
  const host::CupsMargins margins = host::CupsMediaMargins("TVXPDFAREA", 612, 792);
  ASSERT_TRUE(margins.Known);
  EXPECT_NEAR(margins.Top, 36, 0.01);
  EXPECT_NEAR(margins.Left, 18, 0.01);
  std::string document;
  for (int row = 1; row <= 66; ++row) document += "row" + std::to_string(100 + row) + "\r\n";
  const JobResult r = PrintDocument(document, "cups:TVXPDFAREA");
  ASSERT_EQ(r.Outcome, RunOutcome::Finished) << r.Message;
  const std::vector<std::string> jobs = printer.WaitForConnections(1, 60);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string path = (dir.Path() / "area.pdf").string();
  std::ofstream(path, std::ios::binary) << jobs[0];
  const std::string xml = test::Output("pdftotext -bbox '" + path + "' -");
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">row)re");
  int rows = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it, ++rows) {
    EXPECT_GE(std::stod((*it)[1]), margins.Left);
    EXPECT_GE(std::stod((*it)[2]), margins.Top);
    EXPECT_LE(std::stod((*it)[3]), 792 - margins.Bottom);
  }
  EXPECT_EQ(rows, 66) << xml;
}

// A script answers both instructions at once: the line read while Side
// One's job is followed is kept for the Side Two instruction.
TEST_F(CupsPrintTest, ABatchScriptsAnswersStayInOrderWhileAJobIsFollowed) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddQueue("TVXBATCHPDF", printer.Port(), kPdfDriver));
  dir.Write("LETTER.TXT", "Page 1\fPage 2\fPage 3\n");
  dir.Write("stdin.txt", "\n\n");
  const std::string out = test::Output("cd '" + dir.Str() + "' && TARVENIX_DRIVES='C=" + dir.Str() +
                                       "' TARVENIX_LPT1=cups:TVXBATCHPDF '" TVX_BATCH_PATH
                                       "' print LETTER.TXT --dir OUT < stdin.txt 2>&1; echo status $?");
  EXPECT_NE(out.find("LETTER.TXT - Side One: completed\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LETTER.TXT - Side Two: completed\n\nBoth Sides Printed\n"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("status 0\n")) << out;
  const std::vector<std::string> jobs = printer.WaitForConnections(2, 30);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(PagesOf(jobs[0]), 2);
  EXPECT_EQ(PagesOf(jobs[1]), 1);
}

}  // namespace
}  // namespace tvx
