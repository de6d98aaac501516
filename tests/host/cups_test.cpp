/*
 * Checks that bytes written to LPT1 through FileServices reach a CUPS queue unchanged. A test
 * points a raw queue at its own loopback listener, writes with PrinterWrite, ends the job with
 * PrinterClose and compares what the listener received. The close matters: it marks where one
 * print job stops and the next begins. A queue name the scheduler does not know must come back as
 * a device error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/file_services.h"
#include "host/fs/drive_map.h"
#include "host/lpt/detect.h"
#include "host/lpt/printer_ports.h"
#include "host/testing/loopback_listener.h"

// These tests run against the private scheduler that cups_sandbox.sh starts
// (CUPS_SERVER points to its socket); each makes a raw queue whose device is
// an AppSocket listener of its own.
namespace tvx {
namespace {

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

bool AddRawQueue(const std::string& name, int port, bool makeDefault) {
  // The -E stands after -p, where lpadmin takes it as "enable the queue and accept jobs"; before
  // -p it would ask for encryption instead.
  std::string cmd =
      "lpadmin -p " + name + " -E -v 'socket://127.0.0.1:" + std::to_string(port) + "/?snmp=false' -m raw 2>/dev/null";
  if (makeDefault) cmd += " && lpadmin -d " + name;
  return std::system(cmd.c_str()) == 0;
}

std::unique_ptr<FileServices> Printing(const std::string& destination) {
  return std::make_unique<FileServices>(
      std::make_unique<host::DriveMap>(std::map<char, std::string>{{'C', "/"}}),
      std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{destination, "", ""}, 5.0));
}

class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("CUPS_SERVER") == nullptr) GTEST_SKIP() << "needs the private scheduler (run through ctest)";
  }
};

TEST_F(CupsTest, RawQueueDeliversEveryByteAndEachSideIsItsOwnJob) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddRawQueue("TVXRAW", printer.Port(), false));
  auto files = Printing("cups:TVXRAW");
  int status = 0;
  // Two writes of 128 bytes must arrive as one connection, so a write on its own does not end the
  // job.
  files->PrinterWrite(1, AllBytes().substr(0, 128), status);
  EXPECT_EQ(status, -1);
  files->PrinterWrite(1, AllBytes().substr(128), status);
  EXPECT_EQ(status, -1);
  files->PrinterClose(1);  // finishes the job: Side One prints now
  EXPECT_EQ(printer.WaitForConnections(1, 20), (std::vector<std::string>{AllBytes()}));
  files->PrinterWrite(1, "side two\r\n", status);
  EXPECT_EQ(status, -1);
  files->PrinterClose(1);
  EXPECT_EQ(printer.WaitForConnections(2, 20), (std::vector<std::string>{AllBytes(), "side two\r\n"}));
}

TEST_F(CupsTest, DefaultDestinationServesLpt1) {
  host::LoopbackListener printer;
  ASSERT_TRUE(AddRawQueue("TVXDEFAULT", printer.Port(), true));
  // With a printer device node present the detected default is left unchecked, since the answer
  // then depends on the machine.
  bool device = std::filesystem::exists("/dev/usb/lp0") || std::filesystem::exists("/dev/lp0");
  if (!device) {
    EXPECT_EQ(host::DetectDefaultPrinter(), "cups:");
  }
  auto files = Printing("cups:");
  int status = 0;
  files->PrinterWrite(1, AllBytes(), status);
  EXPECT_EQ(status, -1);
  files->PrinterClose(1);
  EXPECT_EQ(printer.WaitForConnections(1, 20), (std::vector<std::string>{AllBytes()}));
}

TEST_F(CupsTest, UnknownQueueIsAMissingPrinter) {
  auto files = Printing("cups:NO_SUCH_QUEUE");
  // Starts at the success value, so the 0 below can come only from the call.
  int status = -1;
  files->PrinterWrite(1, "abc", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files->IoErrorNumber(), kIoDeviceUnavailable);
}

}  // namespace
}  // namespace tvx
