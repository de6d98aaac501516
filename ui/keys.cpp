/*
 * Maps key strings to ints; the unsigned casts keep codes above 127 positive.
 */
#include "ui/keys.h"

namespace tvx {

int KeyCode(const std::string& key) {
  if (key.empty()) return 0;
  if (key.size() == 1) return static_cast<unsigned char>(key[0]);
  return -static_cast<int>(static_cast<unsigned char>(key[1]));
}

}  // namespace tvx
