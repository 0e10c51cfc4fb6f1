// Layout of REC.EXE's resident block, for RECDUMP.EXE, which finds it
// through the INT 16h vector: the handler is at offset 1Eh of the block.
//   00h  6 bytes  "XKREC1"
//   08h  dword    the INT 16h handler REC chains to
//   0Ch  word     segment of the DOS block: the key script from offset 0
//   0Eh  word     keys in the script
//   10h  word     keys handed out
//   12h  word     segment of the first screen record (paragraph aligned)
//   14h  word     segment for the next record
//   16h  word     segment behind the block
//   18h  word     screens recorded
//   1Ah  word     screens that found no room
//   1Ch  word     waits with script and BIOS buffer empty (answered with Esc)
//   1Eh           the INT 16h handler, then (found by their symbols, not
//                 by offset) the INT 15h vector it chains to and the INT
//                 15h handler that REC /W hooks
// Each record is a screen in the format of host/screen_record.h,
// starting a paragraph: (8 + 2 x columns x rows + 15) / 16 paragraphs.
#pragma once

#include <stdint.h>

namespace rec {

constexpr uint16_t kSigLen = 6;
constexpr char kSignature[kSigLen + 1] = "XKREC1";
enum : uint16_t {
  kOffOld16 = 0x08,
  kOffBuffer = 0x0C,
  kOffKeys = 0x0E,
  kOffNext = 0x10,
  kOffFirst = 0x12,
  kOffWrite = 0x14,
  kOffEnd = 0x16,
  kOffCount = 0x18,
  kOffLost = 0x1A,
  kOffExtra = 0x1C,
  kOffHandler = 0x1E,
};

}  // namespace rec
