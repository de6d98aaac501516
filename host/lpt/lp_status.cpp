/*
 * Turns the port's status register into an error number: D8h becomes 90h, ready, while F8h becomes
 * B0h, out of paper.
 */
#include "host/lpt/lp_status.h"

#include "host/fs/io_errors.h"

namespace tvx::host {

int BiosStatusFromLp(int lpStatus) { return (lpStatus & 0xF8) ^ 0x48; }

bool BiosStatusReady(int biosStatus) { return ((biosStatus | 0x80) & ~0x40 & 0xFF) == 0x90; }

int ErrorFromBiosStatus(int biosStatus) {
  if (BiosStatusReady(biosStatus)) return kErrNone;
  if (biosStatus & 0x20) return kErrOutOfPaper;
  return kErrDeviceFault;
}

}  // namespace tvx::host
