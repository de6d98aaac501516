#pragma once
// The parallel port's status as the printer BIOS reported it, from the
// status register that LPGETSTATUS reads.
namespace tvx::host {

// BIOS status: bit 7 not busy, 6 acknowledge, 5 paper out, 4 selected,
// 3 I/O error, 0 time-out. The register carries acknowledge and error as
// active-low lines, so those two bits are inverted.
int BiosStatusFromLp(int lpStatus);
// The printer takes the next byte: with "not busy" forced on and
// "acknowledge" forced off, the status is exactly 90h.
bool BiosStatusReady(int biosStatus);
// The error number for a status that is not ready (0 when ready):
// paper out 27, else (off line, error, time-out) 25.
int ErrorFromBiosStatus(int biosStatus);

}  // namespace tvx::host
