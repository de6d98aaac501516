/*
 * Feeds raw terminal bytes to InputDecoder and checks the DOS keys and mouse reports that come
 * out. The table suites share one test body: DecodeAll feeds a case's bytes and drains the
 * decoder, and Describe turns each event into text to compare. The tests after the tables call
 * Feed and Next themselves, because they depend on when bytes arrive, on modifier state kept
 * between calls, or on random input. Time is a number of seconds passed in by the caller, so no
 * test has to sleep.
 */
#include "host/term/input_decoder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tvx::term {
namespace {

// One decoded event as readable text: "K 0,72" (NUL + scan code), "K 'a'",
// flags "+alt" "+ctrl", or "M x,y b" for mouse reports.
std::string Describe(const InputEvent& e) {
  std::ostringstream out;
  // Mouse events carry no key text, so they return before the key is looked at. The button value
  // is a mask of what is held, as the case with two buttons down shows by giving 3.
  if (e.kind == InputEvent::Kind::Mouse) {
    out << "M " << e.x << "," << e.y << " " << e.buttons;
    return out.str();
  }
  out << "K ";
  // The casts to uint8_t matter where char is signed: scan code 132 or the CP437 byte 130 would
  // otherwise print as a negative number. A key of some other length prints as "?" and its size,
  // so it shows up in the failure message.
  if (e.key.size() == 2 && e.key[0] == '\0')
    out << "0," << static_cast<int>(static_cast<uint8_t>(e.key[1]));
  else if (e.key.size() == 1 && static_cast<uint8_t>(e.key[0]) >= 32 && static_cast<uint8_t>(e.key[0]) < 127)
    out << "'" << e.key << "'";
  else if (e.key.size() == 1)
    out << static_cast<int>(static_cast<uint8_t>(e.key[0]));
  else
    out << "?" << e.key.size();
  if (e.alt) out << "+alt";
  if (e.ctrl) out << "+ctrl";
  return out.str();
}

// Everything the bytes decode to once the escape timeout has passed.
std::string DecodeAll(InputDecoder& d, std::string_view bytes) {
  // The bytes arrive at time 0 and are drained at 1.0, so whatever was waiting for more input has
  // been settled by then. The decoder belongs to the caller and keeps its state, which lets a test
  // call this several times in a row on one decoder.
  d.Feed(bytes, 0);
  std::string out;
  while (auto e = d.Next(1.0)) out += (out.empty() ? "" : " | ") + Describe(*e);
  return out;
}

// The bytes are a C string, so a case cannot contain a NUL. Some literals below are split in two
// because a hex escape takes in every hex digit after it: "\x1b" followed by "1" in one literal
// would be read as a single escape, \x1b1.
struct Case {
  const char* bytes;
  const char* events;
};

class DecodeTable : public ::testing::TestWithParam<Case> {};

// Each case gets a new decoder, so nothing left over from one row can affect the next.
TEST_P(DecodeTable, BytesGiveDosKeys) {
  InputDecoder d;
  EXPECT_EQ(DecodeAll(d, GetParam().bytes), GetParam().events)
      << "bytes: " << ::testing::PrintToString(std::string(GetParam().bytes));
}

// Unmodified keys and the plain control bytes. Enter, Tab and 0x7f come without the ctrl flag,
// while 0x08 and 0x0a are told apart from them by having it. ESC [23~ gives 84, the same as
// Shift+F1 in the next table, because some terminals send it for that key; F11 is recognised as
// itself only with Ctrl, as 137.
INSTANTIATE_TEST_SUITE_P(
    Legacy, DecodeTable,
    ::testing::Values(Case{"a", "K 'a'"}, Case{"\r", "K 13"}, Case{"\t", "K 9"}, Case{"\x7f", "K 8"},
                      Case{"\x08", "K 8+ctrl"}, Case{"\x03", "K 3+ctrl"}, Case{"\x1a", "K 26+ctrl"},
                      Case{"\x0a", "K 10+ctrl"}, Case{"\xc3\xa9", "K 130"},  // é: its CP437 byte
                      Case{"\xe4\xb8\xad"
                           "b",
                           "K 'b'"},  // a character CP437 lacks is dropped
                      Case{"\x1b[A", "K 0,72"}, Case{"\x1bOB", "K 0,80"}, Case{"\x1b[C", "K 0,77"},
                      Case{"\x1b[D", "K 0,75"}, Case{"\x1b[H", "K 0,71"}, Case{"\x1b[F", "K 0,79"},
                      Case{"\x1b[1~", "K 0,71"}, Case{"\x1b[4~", "K 0,79"}, Case{"\x1b[2~", "K 0,82"},
                      Case{"\x1b[3~", "K 0,83"}, Case{"\x1b[5~", "K 0,73"}, Case{"\x1b[6~", "K 0,81"},
                      Case{"\x1bOP", "K 0,59"}, Case{"\x1b[11~", "K 0,59"}, Case{"\x1b[15~", "K 0,63"},
                      Case{"\x1b[21~", "K 0,68"}, Case{"\x1b[23~", "K 0,84"}, Case{"\x1b[24~", "K 0,134"},
                      Case{"\x1b[Z", "K 0,15"}));

// The number after the semicolon is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. In ESC [1;5P, 5 - 1
// = 4 is Ctrl, which turns F1 from 59 into 94; with 2 it is Shift and 84, with 3 Alt and 104. An
// ESC in front of a key counts as Alt too, and Alt with a letter gives the scan code in either
// case, so x and X are both 45.
INSTANTIATE_TEST_SUITE_P(Modified, DecodeTable,
                         ::testing::Values(Case{"\x1b[1;2P", "K 0,84"},         // Shift+F1
                                           Case{"\x1b[1;5P", "K 0,94+ctrl"},    // Ctrl+F1
                                           Case{"\x1b[1;3P", "K 0,104+alt"},    // Alt+F1
                                           Case{"\x1b[21;2~", "K 0,93"},        // Shift+F10
                                           Case{"\x1b[24;5~", "K 0,138+ctrl"},  // Ctrl+F12
                                           Case{"\x1b[1;5D", "K 0,115+ctrl"}, Case{"\x1b[1;5C", "K 0,116+ctrl"},
                                           Case{"\x1b[1;5F", "K 0,117+ctrl"}, Case{"\x1b[1;5H", "K 0,119+ctrl"},
                                           Case{"\x1b[6;5~", "K 0,118+ctrl"}, Case{"\x1b[5;5~", "K 0,132+ctrl"},
                                           Case{"\x1b[1;3A", "K 0,152+alt"}, Case{"\x1b[3;3~", "K 0,163+alt"},
                                           Case{"\x1b[6;3~", "K 0,161+alt"},    // Alt+PgDn
                                           Case{"\x1b\x1b[6~", "K 0,161+alt"},  // Alt+PgDn, ESC-prefixed
                                           Case{"\x1b[5;3~", "K 0,153+alt"},    // Alt+PgUp
                                           Case{"\x1b[23;5~", "K 0,137+ctrl"},  // Ctrl+F11 stays F11's
                                           Case{"\x1b[23;2~", "K 0,84"},        // xterm Shift+F11: Shift+F1
                                           Case{"\x1b[1;2A", "K 0,72"},         // Shift+Up is Up
                                           Case{"\x1bx", "K 0,45+alt"}, Case{"\x1bX", "K 0,45+alt"},
                                           Case{"\x1b"
                                                "1",
                                                "K 0,120+alt"},
                                           Case{"\x1b"
                                                "0",
                                                "K 0,129+alt"},
                                           Case{"\x1b-", "K 0,130+alt"}, Case{"\x1b\r", "K 0,28+alt"},
                                           Case{"\x1b\x7f", "K 0,14+alt"}, Case{"\x1b\x1b[A", "K 0,152+alt"},
                                           Case{"\x1b\x1bOP", "K 0,104+alt"}, Case{"\x1b\x1bO", "K 0,24+alt"},
                                           Case{"\x1b\x03", "K 0,46+alt+ctrl"},   // Ctrl+Alt+C
                                           Case{"\x1b[27;5;9~", "K 0,148+ctrl"},  // modifyOtherKeys: Ctrl+Tab
                                           Case{"\x1b[27;3;102~", "K 0,33+alt"},  // modifyOtherKeys: Alt+F
                                           Case{"\x1b[27;5;13~", "K 10+ctrl"},    // modifyOtherKeys: Ctrl+Enter
                                           Case{"\x1b[27;2;33~", "K '!'"}));

// Here the fields are the key code with an optional shifted code, then the modifiers with an
// optional event type, then optional text. In 49:33;2 the shifted code 33 gives '!', and in 97;5
// Ctrl turns 97 into 1. Event type 2, a repeat, is a key like a press, but type 3, a release, must
// give nothing or each key would be typed twice.
INSTANTIATE_TEST_SUITE_P(Kitty, DecodeTable,
                         ::testing::Values(Case{"\x1b[97u", "K 'a'"}, Case{"\x1b[97;2u", "K 'A'"},
                                           Case{"\x1b[49:33;2u", "K '!'"}, Case{"\x1b[97;2;65u", "K 'A'"},
                                           Case{"\x1b[97;5u", "K 1+ctrl"}, Case{"\x1b[99;5:2u", "K 3+ctrl"},
                                           Case{"\x1b[97;1:3u", ""},  // release
                                           Case{"\x1b[1;1:3A", ""}, Case{"\x1b[13u", "K 13"}, Case{"\x1b[27u", "K 27"},
                                           Case{"\x1b[127u", "K 8"}, Case{"\x1b[9;2u", "K 0,15"},
                                           Case{"\x1b[13;3u", "K 0,28+alt"}, Case{"\x1b[102;3u", "K 0,33+alt"},
                                           Case{"\x1b[57399u", "K '0'"}, Case{"\x1b[57414u", "K 13"},
                                           Case{"\x1b[57419u", "K 0,72"}, Case{"\x1b[57441;2u", ""},  // Shift alone
                                           Case{"\x1b[?1u\x1b[?62;22c", ""}));  // protocol and device answers

// The function and editing keys of the terminfo entries linux, xterm, rxvt,
// screen and tmux, as those terminals send them, where they differ from the
// tables above.
INSTANTIATE_TEST_SUITE_P(Terminfo, DecodeTable,
                         ::testing::Values(Case{"\x1b[[A", "K 0,59"}, Case{"\x1b[[B", "K 0,60"},  // linux F1-F5
                                           Case{"\x1b[[C", "K 0,61"}, Case{"\x1b[[D", "K 0,62"},
                                           Case{"\x1b[[E", "K 0,63"},
                                           Case{"\x1b[[Aa", "K 0,59 | K 'a'"},  // nothing of F1 leaks as a letter
                                           Case{"\x1b[[Zb", "K 'b'"},           // no such key: dropped whole
                                           Case{"\x1b[[", ""},                  // cut off at the timeout
                                           Case{"\x1b\t", "K 0,15"},            // linux Shift+Tab (kcbt)
                                           Case{"\x1b[23~", "K 0,84"},          // linux, rxvt Shift+F1
                                           Case{"\x1b[25~", "K 0,86"},          // linux, rxvt F13: Shift+F3
                                           Case{"\x1b[34~", "K 0,93"},          // F20: Shift+F10
                                           Case{"\x1b[G", ""},                  // linux keypad 5 (kb2)
                                           Case{"\x1b[7~", "K 0,71"}, Case{"\x1b[8~", "K 0,79"},  // rxvt Home, End
                                           Case{"\x1b[11^", "K 0,94+ctrl"},                       // rxvt Ctrl+F1
                                           Case{"\x1b[23$", "K 0,84"},        // rxvt Shift+F11: Shift+F1
                                           Case{"\x1b[23@", "K 0,137+ctrl"},  // rxvt Ctrl+Shift+F11
                                           Case{"\x1b[2$", "K 0,82"},         // rxvt Shift+Insert
                                           Case{"\x1bOu", ""},                // xterm, rxvt keypad 5
                                           Case{"\x1bOM", "K 13"},            // keypad Enter (kent)
                                           Case{"\x1bOH", "K 0,71"}, Case{"\x1bOF", "K 0,79"}));  // xterm Home, End

// Reports count cells from 1 and events count pixels from 0, eight to a cell: column 10, row 5
// becomes (10 - 1) * 8 = 72 and (5 - 1) * 8 = 32. Buttons add up across reports, so pressing the
// second and then the first goes 2, 3, and releasing the second leaves 1. Adding 32 to the button
// means motion, and 64 and 65 are the wheel, which becomes Up and Down keys. The older form sends
// each value as a byte plus 32, so '!' (33) is column 1 and '#' (35) is 3, a release.
INSTANTIATE_TEST_SUITE_P(
    Mouse, DecodeTable,
    ::testing::Values(Case{"\x1b[<0;10;5M", "M 72,32 1"},
                      Case{"\x1b[<0;10;5M\x1b[<0;10;5m", "M 72,32 1 | M 72,32 0"},  // press and release together
                      Case{"\x1b[<0;2;2M\x1b[<32;3;2M\x1b[<32;4;3M\x1b[<0;4;3m",
                           "M 8,8 1 | M 16,8 1 | M 24,16 1 | M 24,16 0"},
                      Case{"\x1b[<2;80;25M\x1b[<0;1;1M\x1b[<2;80;25m", "M 632,192 2 | M 0,0 3 | M 632,192 1"},
                      Case{"\x1b[<64;5;5M\x1b[<65;5;5M", "K 0,72 | K 0,80"},
                      Case{"\x1b[M !!\x1b[M#!!", "M 0,0 1 | M 0,0 0"}));  // X10 reports

// Input that means nothing must neither leak out as typed letters nor swallow the key after it.
// The twenty-digit number is more than a 64-bit integer holds and still must not turn into some
// key. ESC [ and ESC O begin sequences, yet alone at the timeout they are what Alt+[ and Alt+O
// send.
INSTANTIATE_TEST_SUITE_P(Junk, DecodeTable,
                         ::testing::Values(Case{"\x1b[1;5Xa", "K 'a'"},  // unknown sequence dropped
                                           Case{"\x1b[99999999999999999999~b", "K 'b'"},
                                           Case{"\x1b[12\x01"
                                                "c",
                                                "K 1+ctrl | K 'c'"},     // broken sequence: the rest is typed
                                           Case{"\x1b[", "K 0,26+alt"},  // alone after the timeout: Alt+[
                                           Case{"\x1b", "K 27"}, Case{"\x1b\x1b", "K 27 | K 27"},
                                           Case{"\x1bO", "K 0,24+alt"}, Case{"\xff\x80z", "K 'z'"}));

// Broken UTF-8 is dropped up to the byte that broke it, which is read again,
// with or without a leading ESC (Alt).
INSTANTIATE_TEST_SUITE_P(BrokenUtf8, DecodeTable,
                         ::testing::Values(Case{"\x1b\xc3\xa9", "K 130+alt"},
                                           Case{"\xc3"
                                                "A",
                                                "K 'A'"},
                                           Case{"\x1b\xc3"
                                                "A",
                                                "K 'A'"},
                                           Case{"\x1b\xe2\x94"
                                                "x",
                                                "K 'x'"},
                                           Case{"\xc0\xaf"
                                                "b",
                                                "K 'b'"},  // overlong '/'
                                           Case{"\xed\xa0\x80"
                                                "c",
                                                "K 'c'"},               // a surrogate
                                           Case{"\x1b\xe2\x94", ""}));  // unfinished at the timeout

// A read from the terminal may end anywhere, so a sequence has to survive being cut into pieces.
TEST(InputDecoderTest, SplitReadsJoinWithinTheEscapeTimeout) {
  InputDecoder d;
  d.Feed("\x1b", 0.000);
  EXPECT_FALSE(d.Next(0.005));
  // SettleIn tells how long the waiting bytes still have before the timeout decides them. It is -1
  // when nothing waits, as checked below once the key is out.
  EXPECT_NEAR(d.SettleIn(0.005), InputDecoder::kEscapeTimeout - 0.005, 1e-9);
  d.Feed("[1;", 0.010);
  EXPECT_FALSE(d.Next(0.020));
  d.Feed("2P", 0.030);  // the timeout counts from the last byte
  auto e = d.Next(0.031);
  ASSERT_TRUE(e);
  EXPECT_EQ(Describe(*e), "K 0,84");
  EXPECT_EQ(d.SettleIn(0.031), -1);

  // The cut falls inside the report, after a column number that could still gain digits, so no
  // event may come yet. The next piece ends this report and also begins a UTF-8 character, which
  // must stay waiting after the mouse event is taken.
  d.Feed("\x1b[<0;10", 1.0);
  EXPECT_FALSE(d.Next(1.001));
  d.Feed(";5M\xc3", 1.002);
  ASSERT_TRUE((e = d.Next(1.003)));
  EXPECT_EQ(Describe(*e), "M 72,32 1");
  EXPECT_FALSE(d.Next(1.004));  // half a UTF-8 character waits too
  d.Feed("\xa9", 1.005);
  ASSERT_TRUE((e = d.Next(1.006)));
  EXPECT_EQ(Describe(*e), "K 130");
}

TEST(InputDecoderTest, LoneEscapeBecomesEscOnlyAfterTheTimeout) {
  InputDecoder d;
  d.Feed("\x1b", 5.0);
  EXPECT_FALSE(d.Next(5.0 + InputDecoder::kEscapeTimeout / 2));
  // The timeout includes its own end: at exactly kEscapeTimeout after the byte the ESC is given
  // out.
  auto e = d.Next(5.0 + InputDecoder::kEscapeTimeout);
  ASSERT_TRUE(e);
  EXPECT_EQ(Describe(*e), "K 27");
  // An unfinished sequence is dropped rather than typed as its letters.
  d.Feed("\x1b[1;", 6.0);
  EXPECT_FALSE(d.Next(6.1));
  // Were the old prefix still held, this q would be taken as the end of that sequence and lost.
  d.Feed("q", 6.2);
  ASSERT_TRUE((e = d.Next(6.2)));
  EXPECT_EQ(Describe(*e), "K 'q'");
}

// Modifier state is known only after the terminal has answered the keyboard protocol query. From
// then on, presses and releases of the modifier keys change the state but give no events of their
// own.
TEST(InputDecoderTest, KittyReportsRealModifiersAndAltTappedAlone) {
  InputDecoder d;
  EXPECT_FALSE(d.Modifiers().known);
  EXPECT_EQ(DecodeAll(d, "\x1b[?31u"), "");
  EXPECT_TRUE(d.KittyAnswered());
  EXPECT_TRUE(d.Modifiers().known);

  EXPECT_EQ(DecodeAll(d, "\x1b[57443;3u"), "");  // left Alt down
  EXPECT_TRUE(d.Modifiers().alt);
  EXPECT_EQ(DecodeAll(d, "\x1b[57443;1:3u"), "");
  EXPECT_FALSE(d.Modifiers().alt);
  // The tap counts once Alt has been released with nothing pressed in between. Reading it clears
  // it, so the second call returns false.
  EXPECT_TRUE(d.TakeAltTap());
  EXPECT_FALSE(d.TakeAltTap());

  // Alt with a key between is no tap.
  EXPECT_EQ(DecodeAll(d, "\x1b[57449;3u\x1b[102;3u\x1b[102;3:3u\x1b[57449;1:3u"), "K 0,33+alt");
  EXPECT_FALSE(d.TakeAltTap());

  EXPECT_EQ(DecodeAll(d, "\x1b[57442;5u"), "");
  EXPECT_TRUE(d.Modifiers().ctrl);
  EXPECT_EQ(DecodeAll(d, "\x1b[57442;1:3u"), "");
  EXPECT_FALSE(d.Modifiers().ctrl);
}

// Checks what must hold for all input rather than exact results: keys have one of the two known
// forms, mouse positions are on the cell grid, and the decoder always comes back to rest.
TEST(InputDecoderTest, AnyBytesInAnySplitsDecodeToSaneEventsAndNeverStick) {
  // Bytes biased towards the pieces of escape sequences, in random splits.
  static constexpr std::string_view kAlphabet =
      "\x1b\x1b\x1b[[[O<;;;:0123456789MmuABPZ~?\x7f\r\x03\xc3\xa9\xe2\x94\xff a";
  // A fixed seed makes every run use the same input, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition, and the shift drops the low bits, which repeat after a short
  // period in this kind of generator.
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3000; ++round) {
    InputDecoder d;
    double now = 0;
    std::string bytes;
    // The count is drawn once, from 0 to 47. Bytes listed more than once in the alphabet, such as
    // ESC and '[', come up more often.
    for (uint32_t n = next() % 48; n > 0; --n) bytes += kAlphabet[next() % kAlphabet.size()];
    size_t at = 0;
    while (at < bytes.size()) {
      size_t take = std::min<size_t>(bytes.size() - at, 1 + next() % 8);
      d.Feed(std::string_view(bytes).substr(at, take), now);
      at += take;
      now += (next() % 4) * 0.02;  // sometimes past the escape timeout
      while (auto e = d.Next(now)) {
        if (e->kind == InputEvent::Kind::Key) {
          ASSERT_TRUE(e->key.size() == 1 || (e->key.size() == 2 && e->key[0] == '\0'))
              << ::testing::PrintToString(bytes);
        } else {
          // A report of column or row 0 would give -8 if 1 were simply taken off and multiplied by
          // 8.
          ASSERT_GE(e->x, 0);
          ASSERT_GE(e->y, 0);
          ASSERT_EQ(e->x % 8, 0);
        }
      }
    }
    // One second past the last feed, everything unfinished has timed out, so draining must leave
    // nothing waiting.
    while (d.Next(now + 1)) {
    }
    ASSERT_EQ(d.SettleIn(now + 1), -1) << "bytes left waiting: " << ::testing::PrintToString(bytes);
    // A decoder still inside a sequence would swallow this letter or change it, so a plain 'a'
    // shows that it is back in its starting state.
    d.Feed("a", now + 2);
    auto e = d.Next(now + 2);
    ASSERT_TRUE(e && e->key == "a") << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace tvx::term
