#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/fs/io_errors.h"
#include "host/lpt/printer_ports.h"
#include "host/testing/loopback_listener.h"
#include "tests/host/temp_dir.h"

namespace tvx {
namespace {

using test::ReadAll;
using test::TempDir;

// Short enough to keep the stalled-printer tests quick.
constexpr double kTimeout = 0.2;

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// A pattern long enough to fill every buffer between us and a stalled
// printer, and whose bytes show their position.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

std::unique_ptr<FileServices> Printing(std::array<std::string, 3> ports) {
  return std::make_unique<FileServices>(std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', "/"}}),
                                        std::make_unique<host::PrinterPorts>(std::move(ports), kTimeout));
}

TEST(PrinterTest, FileDestinationReceivesEveryByteAppended) {
  TempDir dir;
  std::string path = dir.Str() + "/out.prn";
  auto files = Printing({"", "file:" + path, ""});
  int status = 0;
  files->PrinterWrite(2, AllBytes(), status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(files->IoErrorNumber(), 0);
  files->PrinterClose(2);
  files->PrinterWrite(2, "side two", status);  // opened again for the next side
  files->PrinterClose(2);
  EXPECT_EQ(ReadAll(path), AllBytes() + "side two");

  files->PrinterWrite(2, "", status);
  EXPECT_EQ(status, -1);
  int floppies = -1, printers = -1, serial = -1;
  files->Equipment(floppies, printers, serial);
  EXPECT_EQ(printers, 1);
}

TEST(PrinterTest, RefusedBytesAreCountedAndReported) {
  TempDir dir;
  auto files = Printing({"/dev/full", dir.Str() + "/no-such-printer", "file:" + dir.Str() + "/no/such/dir/out.prn"});
  int status = -1;
  files->PrinterWrite(1, "abc", status);  // paper out
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->IoErrorNumber(), kIoOutOfPaper);
  files->PrinterWrite(2, "abc", status);  // no such device
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->IoErrorNumber(), kIoDeviceUnavailable);
  files->PrinterWrite(3, "abc", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->IoErrorNumber(), kIoPathNotFound);
  files->PrinterWrite(4, "abc", status);  // no such port
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->IoErrorNumber(), kIoDeviceUnavailable);
}

TEST(PrinterTest, AppSocketListenerReceivesEveryByteOfEachSide) {
  host::LoopbackListener printer;
  auto files = Printing({"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""});
  int status = 0;
  files->PrinterWrite(1, AllBytes().substr(0, 100), status);
  EXPECT_EQ(status, -1);
  files->PrinterWrite(1, AllBytes().substr(100), status);
  EXPECT_EQ(status, -1);
  files->PrinterClose(1);
  files->PrinterWrite(1, "side two", status);
  files->PrinterClose(1);
  EXPECT_EQ(printer.WaitForConnections(2, 10), (std::vector<std::string>{AllBytes(), "side two"}));
}

TEST(PrinterTest, StalledPrinterReportsTheCountTakenAndTheRetryDeliversTheRest) {
  host::LoopbackListener printer(4096);
  printer.Pause();
  auto files = Printing({"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""});
  const std::string data = Pattern(4 << 20);
  int status = -1;
  files->PrinterWrite(1, data, status);
  ASSERT_GT(status, 0);
  ASSERT_LT(status, static_cast<int>(data.size()));
  EXPECT_EQ(files->IoErrorNumber(), kIoDeviceFault);

  // Still stalled: the retry of the refused byte fails again, nothing taken.
  int again = -1;
  std::string rest = data.substr(static_cast<size_t>(status));
  files->PrinterWrite(1, rest, again);
  ASSERT_GE(again, 0);
  size_t sent = static_cast<size_t>(status) + static_cast<size_t>(again);

  // The printer reads again: the rest goes, nothing lost or doubled.
  printer.Resume();
  files->PrinterWrite(1, data.substr(sent), again);
  EXPECT_EQ(again, -1);
  files->PrinterClose(1);
  std::vector<std::string> got = printer.WaitForConnections(1, 10);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), data.size());
  EXPECT_TRUE(got[0] == data);
}

TEST(PrinterTest, AbandonedSideDoesNotWaitForAStalledPrinter) {
  host::LoopbackListener printer(4096);
  printer.Pause();
  // A time-out far longer than the test may take: a close that waited for
  // the stalled printer would show.
  auto files = std::make_unique<FileServices>(
      std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', "/"}}),
      std::make_unique<host::PrinterPorts>(
          std::array<std::string, 3>{"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""}, 60.0));
  int status = 0;
  files->PrinterWrite(1, Pattern(1000), status);  // fits in the socket buffers
  ASSERT_EQ(status, -1);
  const auto start = std::chrono::steady_clock::now();
  files->PrinterClose(1, true);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  printer.Resume();
}

TEST(PrinterTest, LostConnectionIsReported) {
  host::LoopbackListener printer(4096);
  printer.ResetAfter(1000);
  auto files = Printing({"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""});
  const std::string data = Pattern(4 << 20);
  int status = -1;
  files->PrinterWrite(1, data, status);
  EXPECT_GE(status, 1000);
  EXPECT_LT(status, static_cast<int>(data.size()));
  EXPECT_NE(files->IoErrorNumber(), 0);
  std::vector<std::string> got = printer.WaitForConnections(1, 10);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], data.substr(0, 1000));

  // Nobody listens any more: the port reports the printer missing.
  files->PrinterWrite(1, "x", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->IoErrorNumber(), kIoDeviceUnavailable);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// What the port calls certain after a loss never exceeds what the printer
// read, whatever the buffers between: large (the kernel's defaults) or small.
TEST(PrinterTest, ALostConnectionIsNeverRetriedAndItsCertainBytesWereRead) {
  using host::LoopbackListener;
  struct Case {
    int receiveBuffer;
    LoopbackListener::FaultKind kind;
    size_t at;
  } cases[] = {
      {0, LoopbackListener::FaultKind::Reset, 1000},       {0, LoopbackListener::FaultKind::Reset, 100000},
      {0, LoopbackListener::FaultKind::Reset, 1000000},    {0, LoopbackListener::FaultKind::Close, 300000},
      {4096, LoopbackListener::FaultKind::Reset, 5000},    {4096, LoopbackListener::FaultKind::Reset, 50000},
      {4096, LoopbackListener::FaultKind::Close, 2000000},
  };
  const std::string data = Pattern(4 << 20);
  for (const Case& c : cases) {
    LoopbackListener printer(c.receiveBuffer);
    printer.Plan({{0, c.kind, c.at}});
    host::PrinterPorts ports({"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""}, 5.0);
    int status = -1;
    EXPECT_EQ(ports.Write(1, data, status), host::kErrDeviceIo) << c.at;
    ASSERT_GE(status, 0);
    int64_t certain = -1;
    ASSERT_TRUE(ports.Lost(1, certain)) << c.at;
    EXPECT_FALSE(ports.Lost(1, certain));  // reported once
    const std::vector<std::string> got = printer.WaitForConnections(1, 10);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], data.substr(0, c.at));
    EXPECT_LE(certain, static_cast<int64_t>(c.at)) << c.receiveBuffer << " " << c.at;
    EXPECT_GE(certain, 0);
    // The next write opens a new connection: the listener is still there.
    EXPECT_EQ(ports.Write(1, "again", status), host::kErrNone);
    ports.Close(1);
    EXPECT_EQ(printer.WaitForConnections(2, 10).back(), "again");
  }
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// The printer resets the connection while the end of the side is still on
// its way, before or while the port is closed: the close reports the loss.
TEST(PrinterTest, AResetAtTheEndOfASideIsALossToo) {
  using host::LoopbackListener;
  const std::string data = Pattern(250000);
  for (size_t before : {size_t{42}, size_t{1}}) {
    LoopbackListener printer;
    printer.Plan({{0, LoopbackListener::FaultKind::Reset, data.size() - before}});
    host::PrinterPorts ports({"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""}, 5.0);
    int status = -1;
    EXPECT_EQ(ports.Write(1, data, status), host::kErrNone);  // the buffers take it all
    // Wait for the reset, so the close finds the connection gone.
    ASSERT_EQ(printer.WaitForConnections(1, 10).size(), 1u);
    EXPECT_EQ(ports.Close(1), host::kErrDeviceIo) << before;
    int64_t certain = -1;
    EXPECT_TRUE(ports.Lost(1, certain)) << before;
    EXPECT_LE(certain, static_cast<int64_t>(data.size() - before));
  }
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// A printer that refuses the connection is told apart from one that stops
// taking data, but only at a side's first opening: after a lost connection
// the Printer ERROR window's OK keeps trying, as the user may be switching
// the printer back on.
TEST(PrinterTest, ARefusedConnectionIsReportedWithItsAddressAtASidesFirstOpening) {
  const int closed = host::ClosedLoopbackPort();
  ASSERT_GT(closed, 0);
  auto files = Printing({"socket://127.0.0.1:" + std::to_string(closed), "", ""});
  int status = -1;
  files->PrinterWrite(1, "abc", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->PrinterRefusal(1), "127.0.0.1:" + std::to_string(closed) + " refused the connection");
  EXPECT_EQ(files->PrinterRefusal(1), "");  // reported once
  files->PrinterWrite(2, "abc", status);    // no printer on the port: not a refusal
  EXPECT_EQ(files->PrinterRefusal(2), "");

  auto printer = std::make_unique<host::LoopbackListener>(4096);
  printer->ResetAfter(1000);
  const int port = printer->Port();
  files = Printing({"socket://127.0.0.1:" + std::to_string(port), "", ""});
  files->PrinterWrite(1, Pattern(4 << 20), status);
  int64_t certain = 0;
  ASSERT_TRUE(files->PrinterLost(1, certain));
  printer.reset();  // the port is closed now: a new connection is refused
  files->PrinterWrite(1, "after OK", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->PrinterRefusal(1), "");
  files->PrinterClose(1, true);  // the side was cancelled; the next one starts afresh
  files->PrinterWrite(1, "next side", status);
  EXPECT_EQ(files->PrinterRefusal(1), "127.0.0.1:" + std::to_string(port) + " refused the connection");
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Acknowledged bytes are not printed bytes: a printer with a large buffer
// takes a whole side, and the side is done only once it closes its end
// after ours. Until then the port says the side is not finished (and
// stays open, so closing again waits on); a reset meanwhile is a loss,
// and what it calls certain was read.
TEST(PrinterTest, ASideIsDoneOnlyOnceThePrinterHasClosedItsEnd) {
  using host::LoopbackListener;
  using Kind = LoopbackListener::FaultKind;
  struct Case {
    const char* what;
    int receiveBuffer;
    size_t size;
    std::vector<LoopbackListener::Fault> faults;
    int unfinishedCloses;  // closes that find the printer still holding the side
    bool lost;
  } cases[] = {
      {"a printer that reads it all and closes", 0, 300000, {}, 0, false},
      {"4 MB held, then reset", 4 << 20, 1 << 20, {{0, Kind::StallThenReset, 100000, 1200}}, 1, true},
      {"default buffer held, then reset", 0, 100000, {{0, Kind::StallThenReset, 20000, 1200}}, 1, true},
      {"4 KB held, then reset", 4096, 20000, {{0, Kind::StallThenReset, 5000, 1200}}, 1, true},
      {"4 MB held, then read and closed", 4 << 20, 1 << 20, {{0, Kind::Stall, 100000}}, 1, false},
  };
  const std::string data = Pattern(1 << 20);
  for (const Case& c : cases) {
    LoopbackListener printer(c.receiveBuffer);
    printer.Plan(c.faults);
    host::PrinterPorts ports({"socket://127.0.0.1:" + std::to_string(printer.Port()), "", ""}, 0.5);
    int status = -1;
    ASSERT_EQ(ports.Write(1, data.substr(0, c.size), status), host::kErrNone) << c.what;  // the buffers take it
    // Each wait without an end is reported, never a success.
    int unfinished = 0, err = host::kErrDeviceFault;
    for (; unfinished < 6 && (err = ports.Close(1)) == host::kErrDeviceFault; ++unfinished) {
      EXPECT_FALSE(ports.Finished(1)) << c.what;
      printer.Resume();
    }
    int64_t certain = -1;
    EXPECT_GE(unfinished, c.unfinishedCloses) << c.what;
    EXPECT_EQ(err, c.lost ? host::kErrDeviceIo : host::kErrNone) << c.what;
    EXPECT_EQ(ports.Finished(1), !c.lost) << c.what;
    EXPECT_EQ(ports.Lost(1, certain), c.lost) << c.what;
    const std::vector<std::string> got = printer.WaitForConnections(1, 10);
    ASSERT_EQ(got.size(), 1u) << c.what;
    if (c.lost) {
      EXPECT_LE(certain, static_cast<int64_t>(got[0].size())) << c.what;
    } else {
      EXPECT_EQ(got[0].size(), c.size) << c.what;
    }
  }
}

}  // namespace
}  // namespace tvx
