/*
 * Checks the host layer's pure conversions: drive specs and mount tables to drive maps, long file
 * names to 8.3 aliases, printer status bits to error codes, printer settings to values, and errno
 * to error numbers. Each test passes its input as text or numbers and compares the result exactly,
 * so no real mount, printer or connection is needed. Most tests run a table of cases through
 * nonfatal EXPECT checks, so one failing row does not hide the rest. The only state carried
 * between calls is the alias cache, which the caller owns.
 */
#include <gtest/gtest.h>

#include "host/fs/dos_names.h"
#include "host/fs/drive_map.h"
#include "host/fs/io_errors.h"
#include "host/lpt/lp_status.h"
#include "host/lpt/printer_ports.h"
#include "host/lpt/socket_transport.h"

namespace tvx::host {
namespace {

TEST(DriveMapTest, SpecReplacesTheMapAndSkipsBadEntries) {
  // Letters are upper-cased and a trailing slash is dropped, except from the root: F stays "/". AB
  // (two letters), =/y (no letter) and E= (no path) are skipped without losing the good entries
  // around them.
  auto roots = DriveMap::ParseSpec("C=/srv/docs/,d=/media/usb,AB=/x,=/y,E=,F=/");
  EXPECT_EQ(roots, (std::map<char, std::string>{{'C', "/srv/docs"}, {'D', "/media/usb"}, {'F', "/"}}));
  EXPECT_TRUE(DriveMap::ParseSpec("nonsense").empty());
}

TEST(DriveMapTest, DefaultMapIsTheRootAndTheMountedVolumesInOrder) {
  // Letters follow the order of the lines, not the device names: sdc1 comes before sdb1 and gets
  // D. The table writes a space as \040, which must be decoded. The last line gets no letter,
  // because /media itself is not a volume below it.
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdc1 /media/usb\\040stick vfat rw 0 0\n"
      "/dev/sdb1 /mnt/backup ext4 rw 0 0\n"
      "/dev/sdd1 /run/media/ann/CAMERA vfat rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sde1 /media ext4 rw 0 0\n";
  EXPECT_EQ(DriveMap::DefaultMap(mounts),
            (std::map<char, std::string>{
                {'C', "/"}, {'D', "/media/usb stick"}, {'E', "/mnt/backup"}, {'F', "/run/media/ann/CAMERA"}}));
}

TEST(DosNamesTest, AliasesFollowTheLongNameRules) {
  std::map<std::string, std::string> cache;
  // Only the last dot starts the extension. A dropped space or replaced character forces a
  // numbered tail even on a short name: "x.y z" becomes X~1.YZ, while ok.txt is merely
  // upper-cased.
  std::vector<std::string> names = {"Quarterly Report.txt", "archive.tar.gz", "...",   "x.y z",
                                    "LONGFILENAME",         "a+b.c[1]",       "ok.txt"};
  EXPECT_EQ(AssignShortNames(names, cache), (std::vector<std::string>{"QUARTE~1.TXT", "ARCHIV~1.GZ", "_~1", "X~1.YZ",
                                                                      "LONGFI~1", "A_B~1.C_1", "OK.TXT"}));
  // Ten of a basis: the number grows, the basis shrinks to keep 8 characters.
  std::vector<std::string> many;
  for (int i = 0; i < 10; ++i) many.push_back("document number " + std::to_string(i) + ".txt");
  cache.clear();
  // The last entry is the tenth name, so its tail is ~10: five letters, the tilde and two digits
  // make eight.
  EXPECT_EQ(AssignShortNames(many, cache).back(), "DOCUM~10.TXT");
}

// Accented letters upper-case as in code page 437: to their capital, or to
// the plain letter where the code page has none.
TEST(DosNamesTest, AccentedLettersUpperCaseTheCodePageWay) {
  std::map<std::string, std::string> cache;
  // Input is UTF-8, the expected aliases are single code page bytes. Length counts after
  // conversion: the third name's five letters take ten bytes here, yet get no tail.
  const std::vector<std::string> names = {"caf\xC3\xA9.txt",  "\xC3\xA4pfel.doc",
                                          "ni\xC3\xB1o",      "\xC3\xA7\xC3\xA5\xC3\xA6\xC3\xB6\xC3\xBC",
                                          "cr\xC3\xA8me.txt", "\xC3\xA0\xC3\xAA\xC3\xAF\xC3\xB4\xC3\xBB\xC3\xBF.x"};
  // A hex escape swallows every hex digit after it, so a new case with A to F right behind one
  // needs its literal split.
  EXPECT_EQ(AssignShortNames(names, cache),
            (std::vector<std::string>{"CAF\x90.TXT", "\x8EPFEL.DOC", "NI\xA5O", "\x80\x8F\x92\x99\x9A", "CREME.TXT",
                                      "AEIOUY.X"}));
}

TEST(DosNamesTest, WildcardsMatchNameAndExtensionSeparately) {
  // A spec without a dot asks for an empty extension, so * misses A.TXT while *.* also finds
  // README. A question mark may match nothing at the end of a part: A?.TXT finds A.TXT.
  struct Case {
    const char* spec;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},   {"*.*", "A.TXT", true},     {"*", "README", true},
      {"*", "A.TXT", false},     {"*.TXT", "a.txt", true},   {"*.T", "A.TXT", false},
      {"A?.TXT", "A.TXT", true}, {"A?.TXT", "AB.TXT", true}, {"A?.TXT", "ABC.TXT", false},
      {"R*ME", "README", true},  {"*.T*", "A.TXT", true},    {"????????.???", "ABCDEFGH.IJK", true},
      {"*.", "README", true},    {"*.", "A.B", false},       {"LETTER.DOC", "LETTER.DOC", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesSpec(c.spec, c.name), c.match) << c.spec << " " << c.name;
}

TEST(LpStatusTest, RegisterBitsGiveTheBiosStatusAndTheError) {
  // The low three bits are dropped, and acknowledge (0x40) and error (0x08) are inverted: 0xD8 ^
  // 0x48 = 0x90.
  struct Case {
    int lp;     // status register from LPGETSTATUS
    int bios;   // as the printer BIOS reports it
    int error;  // 0 when the byte goes
  } cases[] = {
      {0xD8, 0x90, kErrNone},         // not busy, selected, no error, paper
      {0x98, 0xD0, kErrNone},         // acknowledge pulse: ignored
      {0x58, 0x10, kErrNone},         // busy alone: the time-out decides
      {0xF8, 0xB0, kErrOutOfPaper},   // paper out
      {0xC8, 0x80, kErrDeviceFault},  // not selected: off line
      {0xD0, 0x98, kErrDeviceFault},  // error line active
      {0x00, 0x48, kErrDeviceFault},  // nothing connected
      {0xDF, 0x90, kErrNone},         // low bits are not status
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lp);
    EXPECT_EQ(BiosStatusFromLp(c.lp), c.bios);
    EXPECT_EQ(ErrorFromBiosStatus(c.bios), c.error);
    // Ready must agree with the error in every row, so a printer that is only busy (0x10) still
    // counts as ready.
    EXPECT_EQ(BiosStatusReady(c.bios), c.error == kErrNone);
  }
}

TEST(PrinterConfigTest, TimeoutAndSocketAddresses) {
  EXPECT_EQ(ParseTimeout(nullptr), 20.0);
  EXPECT_EQ(ParseTimeout("0.25"), 0.25);
  EXPECT_EQ(ParseTimeout("3"), 3.0);
  // The whole text must be a number, so "2s" is not read as 2. 1e9 is a number but too large, and
  // falls back to the default as well.
  for (const char* bad : {"", "0", "-1", "x", "2s", "1e9"}) EXPECT_EQ(ParseTimeout(bad), 20.0) << bad;

  // The port defaults to 9100, anything from the slash on is ignored, and the brackets that keep
  // an IPv6 address apart from its port are removed.
  struct Case {
    const char* dest;
    const char* host;
    const char* port;
  } cases[] = {
      {"socket://printer", "printer", "9100"},
      {"socket://127.0.0.1:9101", "127.0.0.1", "9101"},
      {"socket://127.0.0.1:631/?snmp=false", "127.0.0.1", "631"},
      {"socket://[::1]:9102", "::1", "9102"},
      {"socket://[::1]", "::1", "9100"},
  };
  for (const Case& c : cases) {
    // Fresh strings for each case, so a value left by the row before cannot pass for a result.
    std::string host, port;
    EXPECT_TRUE(SocketTransport::Parse(c.dest, host, port)) << c.dest;
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
  }
  std::string host, port;
  EXPECT_FALSE(SocketTransport::Parse("socket://", host, port));
  // A port alone is not enough: the host may not be empty.
  EXPECT_FALSE(SocketTransport::Parse("socket://:9100", host, port));
}

TEST(ErrnoTest, HostErrorsMapOntoTheErrorNumbers) {
  // Several causes share a number, such as EACCES, EPERM and EISDIR with 75, so the errno cannot
  // be recovered from the result.
  struct Case {
    int err;
    int error;
  } cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 75}, {EPERM, 75},     {EROFS, 70},
      {ENOSPC, 61}, {EMFILE, 78},  {ENFILE, 78}, {EBADF, 52},     {EIO, 57},
      {EXDEV, 74},  {ENXIO, 68},   {EISDIR, 75}, {ENOMEDIUM, 71}, {EOVERFLOW, 127},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrnoToError(c.err), c.error) << c.err;
}

}  // namespace
}  // namespace tvx::host
