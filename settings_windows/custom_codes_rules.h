#pragma once
// The rows of the Custom Control Codes window and where each row's three
// bytes are stored: the window lists the codes in its own order, not in the
// order of the settings record.
#include <string>
#include <vector>

#include "settings/settings_record.h"

namespace tvx {

constexpr int kCodeRows = 21;
constexpr int kCodeWidth = 54;
constexpr int kCodeOkRow = 21;

// The record field of a code row (1 to 19), or nullptr for a separator.
CodeSlot SettingsRecord::*CodeRowField(int row);

// The 21 rows from the record's codes (1-based, as ListBox takes them).
std::vector<std::string> BuildCodeRows(const SettingsRecord& rec);

// Byte k (1 to 3) of a code row's text, and setting it in the text.
int CodeRowByte(const std::string& rowText, int k);
void SetCodeRowByte(std::string& rowText, int k, int value);

// Stores the bytes shown in the code rows into their fields.
void StoreCodeRows(const std::vector<std::string>& rows, SettingsRecord& rec);

// The 256 entries of the byte list: "(&H1B)  27".
std::vector<std::string> ByteChoiceEntries();
// The byte value of a byte-list entry (its last three characters).
int ByteEntryValue(const std::string& entry);

}  // namespace tvx
