#include "dirlist/patience_box.h"

#include <gtest/gtest.h>

#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"

namespace tvx {
namespace {

TEST(PatienceBox, DrawsOverTheListAndPutsItBack) {
  test::ScriptBackend backend;
  Console con(backend);
  Colours colours;
  PatienceBox box(con, colours);
  con.FillRect(1, 1, 25, 80, 0x1B, 'x');  // the list under the box
  const Display before = con.Screen();
  box.Show(0);  // never shown: nothing is put back over the list
  EXPECT_EQ(con.Screen(), before);

  box.Show(-1);
  const Display& d = con.Screen();
  EXPECT_EQ(test::RowText(d, 10, 20, 44), "┌───────────────────────┐");
  EXPECT_EQ(test::RowText(d, 11, 20, 44), "│ Please be Patient.... │");
  EXPECT_EQ(test::RowText(d, 12, 20, 44), "└───────────────────────┘");
  EXPECT_EQ(d.At(10, 20).attr, 116);
  EXPECT_EQ(d.At(11, 21).attr, 244);  // blinking red on white
  EXPECT_EQ(d.At(11, 44).attr, 116);
  EXPECT_EQ(d.At(13, 22).attr, 8);  // the shadow keeps the characters
  EXPECT_EQ(d.At(13, 22).ch, 'x');
  EXPECT_EQ(d.At(11, 46).attr, 8);
  EXPECT_EQ(d.At(13, 21).attr, 0x1B);
  EXPECT_EQ(backend.lastPresented, d);  // shown at once: the read does not wait for input

  box.Show(0);
  EXPECT_EQ(con.Screen(), before);

  // Shown again while it is up, it keeps what was under it the first time.
  box.Show(-1);
  box.Show(-1);
  box.Show(0);
  EXPECT_EQ(con.Screen(), before);

  colours.ColourScreen = 0;
  box.Show(-1);
  EXPECT_EQ(con.Screen().At(10, 20).attr, 15);
  EXPECT_EQ(con.Screen().At(11, 30).attr, 143);
  box.Show(0);
  EXPECT_EQ(con.Screen(), before);
}

}  // namespace
}  // namespace tvx
