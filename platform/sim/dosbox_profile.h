// The simulated PC with the figures that DOSBox 0.74 reports under the
// configuration of the DOSBox harness (tests/dos/run_tests.sh: svga_s3,
// memsize 63, XMS and UMB on), measured there with DOSINFO.EXE (which is
// built for the simulated PC too, to set the answers side by side):
//  - DOS 5.0, first MCB 016Fh; a program of 06A1h paragraphs started from
//    the harness's batch finds 97CCh paragraphs free behind it, and a free
//    block of 4 paragraphs at 0171h, behind DOS's block of one paragraph,
//    which takes a program's first small requests;
//  - XMS 3.00, driver revision 3.01, no HMA reported (DX = 0 from 00h),
//    63424 KB free in one block without EMS (63296 KB with ems=true), 50
//    handle entries (49 usable);
//  - video: VGA colour, mode 3 at start; the page length at 0040:004C
//    stays 1000h after the 8x14 and 8x8 font loads (28 and 50 rows), and
//    AH=1Bh reports 8 pages in all three.
// Programs that are compared cell by cell with their DOSBox runs use it.
#pragma once

#include "platform/sim/pc.h"

namespace sim {

inline Profile dosbox_profile() {
  Profile p;
  p.video.adapter = VideoAdapter::kVgaColour;
  p.video.regen = RegenRule::kKeep;
  p.dos.first_mcb = 0x016F;
  p.dos.program_paragraphs = 0x06A1;
  p.dos.free_paragraphs = 0x97CC;
  p.dos.low_free_paragraphs = 4;
  p.xms.version = 0x0300;
  p.xms.revision = 0x0301;
  p.xms.hma = false;
  p.xms.free_kb = 63424;
  p.xms.table_entries = 50;
  return p;
}

}  // namespace sim
