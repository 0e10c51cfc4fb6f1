// The simulated PC with the figures that DOSBox-X reports (the wasm build
// "DOSBox-X version jsdos" of the npm package emulators 8.4.2) under the
// configuration of its harness (tests/dos/dosbox_x: svga_s3, memsize 1024,
// XMS and UMB on), measured there with DOSINFO.EXE:
//  - DOS 5.00, first MCB 0450h; a program of 05D4h paragraphs started from
//    the harness's batch finds 9218h paragraphs free behind it (the same
//    with EMS on);
//  - XMS 3.00, driver revision 3.01, the HMA reported (DX = 1 from 00h),
//    50 handle entries (49 usable), all extended memory free in one block:
//    memsize 1024 (and any above: the 32-bit build caps RAM at 1 GB)
//    1047488 KB, 1047104 KB with ems=true (its EMS takes 384 KB of XMS);
//    512: 523200 / 522816 KB; 64: 64448 / 64064 KB; 63: 63424 / 63040 KB.
//    Function 08h reports at most 65535 KB;
//  - video: VGA colour, mode 3 at start; a ROM font load (AH=11h AL=14h,
//    11h, 12h) sets the page length at 0040:004C to rows x columns x 2 +
//    256 (10A0h, 1280h, 2040h) and the cursor to the font's last two scan
//    lines but one (0D/0E, 0B/0C, 06/07), as AH=1Bh reports.
// Programs that are compared cell by cell with their DOSBox-X runs use it.
#pragma once

#include "platform/sim/pc.h"

namespace sim {

// XMS free at memsize 1024, without and with EMS.
constexpr uint32_t kDosboxXXmsFreeKb = 1047488;
constexpr uint32_t kDosboxXXmsFreeEmsKb = 1047104;

inline Profile dosbox_x_profile() {
  Profile p;
  p.video.adapter = VideoAdapter::kVgaColour;
  p.video.regen = RegenRule::kPlus256;
  p.dos.first_mcb = 0x0450;
  p.dos.program_paragraphs = 0x05D4;
  p.dos.free_paragraphs = 0x9218;
  p.xms.version = 0x0300;
  p.xms.revision = 0x0301;
  p.xms.hma = true;
  p.xms.free_kb = kDosboxXXmsFreeKb;
  p.xms.table_entries = 50;
  return p;
}

}  // namespace sim
