#pragma once
// The two sides of the paper: Side One holds the odd pages (printed first),
// Side Two the even ones on the backs.
#include <cstddef>

namespace tvx {

enum class Side { One = 1, Two = 2 };

constexpr Side Other(Side side) { return side == Side::One ? Side::Two : Side::One; }
// 1 or 2, as the status window and the terminal show it.
constexpr int SideNumber(Side side) { return static_cast<int>(side); }
// 0 or 1, for a pair of per-side things.
constexpr size_t SideIndex(Side side) { return side == Side::One ? 0 : 1; }

}  // namespace tvx
