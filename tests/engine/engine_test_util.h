#pragma once
// Settings and byte helpers shared by the engine tests.
#include "settings/settings_record.h"
#include "tests/support/bytes.h"

namespace tvx::test {

// The record of a fresh start.
inline SettingsRecord DefaultSettings() { return DefaultSettingsRecord(); }

}  // namespace tvx::test
