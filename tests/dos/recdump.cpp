// RECDUMP.EXE: writes the screens that the resident REC.EXE recorded into
// SCR000.DMP, SCR001.DMP, ... in the current directory, then the screen as
// it is now (the screen a program left behind) as the last one, and the
// counts into RECINFO.TXT (host/screen_record.h). REC is found through
// the INT 16h vector, which points at its handler inside the resident block
// (tests/dos/recorder.h). Exit code 1 when REC is not resident, 4 when a
// file cannot be written.
#include "host/screen_record.h"
#include "platform/bda.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "tests/dos/dos_call.h"
#include "tests/dos/recorder.h"

using platform::CpuRegs;
using platform::FarPtr;
namespace bda = platform::bda;
using dosio::dos;
using dosio::int21;
using dosio::near_off;

namespace {

uint8_t g_chunk[512];

// Writes n bytes from far memory to a new file; DOS gets them through a
// near buffer, so only our data segment is handed to it.
bool write_far(const char* name, FarPtr src, uint16_t n) {
  CpuRegs r = dos(0x3C00);
  r.set_cx(0);
  r.set_dx(near_off(name));
  int21(r);
  if (r.carry) return false;
  uint16_t h = r.ax();
  bool ok = true;
  for (uint16_t done = 0; ok && done < n;) {
    uint16_t k = static_cast<uint16_t>(n - done);
    if (k > sizeof g_chunk) k = sizeof g_chunk;
    platform::far_copy(FarPtr::of(g_chunk), src + done, k);
    CpuRegs w = dos(0x4000);
    w.set_bx(h);
    w.set_cx(k);
    w.set_dx(near_off(g_chunk));
    int21(w);
    ok = !w.carry && w.ax() == k;
    done = static_cast<uint16_t>(done + k);
  }
  CpuRegs c = dos(0x3E00);
  c.set_bx(h);
  int21(c);
  return ok;
}

// The displayed page now, as REC records it, into a near record.
uint8_t g_now[rec::kHeaderBytes + 2 * 80 * 60];

uint16_t capture_now() {
  uint16_t cols = bda::get(bda::kVideoColumns);
  uint16_t rows = static_cast<uint16_t>(bda::get(bda::kVideoRowsMinus1) + 1);
  if (rows < 2) rows = 25;
  if (cols == 0 || 2u * cols * rows + rec::kHeaderBytes > sizeof g_now) return 0;
  uint8_t page = bda::get(bda::kVideoPage);
  uint16_t cursor = bda::get(bda::kCursorPos, page & 7);
  uint8_t head[rec::kHeaderBytes] = {'S',
                                     'C',
                                     static_cast<uint8_t>(cols),
                                     static_cast<uint8_t>(rows),
                                     page,
                                     bda::get(bda::kVideoMode),
                                     static_cast<uint8_t>(cursor),
                                     static_cast<uint8_t>(cursor >> 8)};
  for (uint16_t i = 0; i < rec::kHeaderBytes; ++i) g_now[i] = head[i];
  uint16_t seg = bda::get(bda::kCrtcAddress) == 0x3B4 ? 0xB000 : 0xB800;
  uint16_t n = static_cast<uint16_t>(2 * cols * rows);
  platform::far_copy(FarPtr::of(g_now + rec::kHeaderBytes),
                     FarPtr::at(seg, bda::get(bda::kVideoPageStart)), n);
  return static_cast<uint16_t>(n + rec::kHeaderBytes);
}

}  // namespace

int main(int, char**) {
  // The screen first, before anything of ours could change it.
  uint16_t now = capture_now();
  uint16_t cursor_type = bda::get(bda::kCursorType);

  platform::FarProc v = platform::interrupt_vector(0x16);
  FarPtr res = FarPtr::at(platform::far_proc_seg(v),
                          static_cast<uint16_t>(platform::far_proc_off(v) - rec::kOffHandler));
  for (uint16_t i = 0; i < rec::kSigLen; ++i) {
    if (res.get8(i) != static_cast<uint8_t>(rec::kSignature[i])) {
      platform::rt_puts("RECDUMP: REC is not resident\r\n");
      return 1;
    }
  }
  uint16_t count = res.get16(rec::kOffCount);
  uint16_t seg = res.get16(rec::kOffFirst);
  char name[16];
  bool ok = true;
  for (uint16_t i = 0; i < count; ++i) {
    FarPtr s = FarPtr::at(seg, 0);
    uint16_t n = static_cast<uint16_t>(rec::kHeaderBytes + 2 * s.get8(2) * s.get8(3));
    rec::file_name(name, i);
    ok = write_far(name, s, n) && ok;
    seg = static_cast<uint16_t>(seg + (n + 15) / 16);
  }
  rec::file_name(name, count);
  if (now != 0) ok = write_far(name, FarPtr::of(g_now), now) && ok;

  char info[160];
  int len = platform::rt_snprintf(
      info, sizeof info,
      "screens %u\r\nlost %u\r\nkeys %u\r\nscript %u\r\nextra %u\r\ncursor %04X\r\n",
      count + (now != 0 ? 1u : 0u), res.get16(rec::kOffLost) + (now != 0 ? 0u : 1u),
      res.get16(rec::kOffNext), res.get16(rec::kOffKeys), res.get16(rec::kOffExtra), cursor_type);
  ok = write_far("RECINFO.TXT", FarPtr::of(info), static_cast<uint16_t>(len)) && ok;
  return ok ? 0 : 4;
}
