// XMSLAGE.EXE step...: makes layouts of extended memory for the real-PC
// tier and prints the XMS driver's own answers. The steps run in order;
// the blocks allocated stay allocated when the program ends (the driver
// keeps them), so the program started next finds the layout:
//   +K      allocate K KB (89h); the blocks of a run count 1, 2, ...
//   +KxN    N such blocks; +K,L,...xN the sizes in turn, N times (holes
//           and the blocks between them)
//   -I      free block I of this run; -I:J blocks I to J; -I:J:S every S-th
//   =K      allocate one block of the total free (88h EDX) less K KB, so
//           that K KB stay free in all (when one free block holds it)
//   FILL    allocate 1-KB blocks while the driver has a handle left (0Eh)
//   INFO    the driver's answers, one line each:
//             XMS version VVVV revision RRRR
//             XMS 08h largest K total K bl BB
//             XMS 88h largest K total K bl BB
//             XMS handles free N       (0Eh BL; "?" when it cannot be asked)
//             XMS free blocks N: K K ...   (largest first, found by
//             allocating the largest free block whole until none is left,
//             which takes no new handle, and freeing them again)
// Each allocation prints "XMSLAGE block I handle H KB K size S at ADDR"
// (the size the driver gives it, 8Eh, and its linear address, locked and
// unlocked again) or the driver's error.
// Exit code 1 without a driver, 2 at a step it cannot read, 3 when an
// allocation or free (other than FILL's last) fails.
#include "platform/machine.h"
#include "platform/runtime.h"

using platform::CpuRegs;
using platform::rt_printf;

namespace {

platform::FarProc g_xms;
constexpr uint16_t kMaxBlocks = 160;
uint16_t g_handle[kMaxBlocks];
uint32_t g_kb[kMaxBlocks];
uint16_t g_count;

CpuRegs xms(uint8_t ah, uint32_t edx = 0) {
  CpuRegs r;
  r.set_ah(ah);
  r.edx = edx;
  r.set_bl(0);
  platform::far_call(g_xms, r);
  return r;
}

bool driver() {
  CpuRegs r;
  r.set_ax(0x4300);
  platform::soft_int(0x2F, r);
  if (r.al() != 0x80) return false;
  CpuRegs e;
  e.set_ax(0x4310);
  platform::soft_int(0x2F, e);
  g_xms = platform::far_proc(e.es, e.bx());
  return true;
}

// 89h, the block kept as the next of this run. False with the error shown.
bool allocate(uint32_t kb, bool quiet) {
  if (g_count == kMaxBlocks) {
    if (!quiet) rt_printf("XMSLAGE: more than %u blocks\r\n", kMaxBlocks);
    return false;
  }
  CpuRegs a = xms(0x89, kb);
  if (a.ax() != 1) {
    if (!quiet)
      rt_printf("XMSLAGE alloc %lu KB failed bl %02X\r\n", static_cast<unsigned long>(kb), a.bl());
    return false;
  }
  uint16_t h = a.dx();
  g_handle[g_count] = h;
  g_kb[g_count] = kb;
  ++g_count;
  CpuRegs l = xms(0x0C, h);
  unsigned long at = l.ax() == 1 ? (static_cast<unsigned long>(l.dx()) << 16) | l.bx() : 0;
  if (l.ax() == 1) xms(0x0D, h);
  // The block's size as the driver keeps it: a driver without a handle
  // for the rest may give a whole larger free block.
  CpuRegs q = xms(0x8E, h);
  unsigned long got = q.ax() == 1 ? static_cast<unsigned long>(q.edx) : 0;
  rt_printf("XMSLAGE block %u handle %04X KB %lu size %lu at %08lX\r\n", g_count, h,
            static_cast<unsigned long>(kb), got, at);
  return true;
}

// Free handles as 0Eh reports them for one of our blocks; -1 when we hold none.
int free_handles() {
  for (uint16_t i = g_count; i != 0; --i) {
    if (g_handle[i - 1] == 0) continue;
    CpuRegs q = xms(0x0E, g_handle[i - 1]);
    return q.ax() == 1 ? q.bl() : -1;
  }
  return -1;
}

bool release(uint16_t i) {
  if (i == 0 || i > g_count || g_handle[i - 1] == 0) {
    rt_printf("XMSLAGE: no block %u\r\n", i);
    return false;
  }
  CpuRegs f = xms(0x0A, g_handle[i - 1]);
  if (f.ax() != 1) {
    rt_printf("XMSLAGE free %u failed bl %02X\r\n", i, f.bl());
    return false;
  }
  g_handle[i - 1] = 0;
  return true;
}

void info() {
  CpuRegs v = xms(0x00);
  rt_printf("XMS version %04X revision %04X\r\n", v.ax(), v.bx());
  CpuRegs f = xms(0x08);
  rt_printf("XMS 08h largest %u total %u bl %02X\r\n", f.ax(), f.dx(), f.bl());
  CpuRegs g = xms(0x88);
  rt_printf("XMS 88h largest %lu total %lu bl %02X\r\n", static_cast<unsigned long>(g.eax),
            static_cast<unsigned long>(g.edx), g.bl());
  // A block of ours to ask about, else a block of 0 KB for the question.
  uint16_t h = 0;
  for (uint16_t i = 0; i < g_count && h == 0; ++i) h = g_handle[i];
  uint16_t temp = 0;
  if (h == 0) {
    CpuRegs a = xms(0x89, 0);
    if (a.ax() == 1) h = temp = a.dx();
  }
  if (h != 0) {
    CpuRegs q = xms(0x0E, h);
    rt_printf("XMS handles free %u\r\n", q.ax() == 1 ? q.bl() + (temp ? 1u : 0u) : 0u);
    if (temp) xms(0x0A, temp);
  } else {
    rt_printf("XMS handles free ?\r\n");
  }
  static uint16_t held[64];
  static uint32_t size[64];
  uint16_t n = 0;
  while (n < 64) {
    CpuRegs q = xms(0x88);
    if (q.eax == 0) break;
    CpuRegs a = xms(0x89, q.eax);
    if (a.ax() != 1) break;
    held[n] = a.dx();
    size[n] = q.eax;
    ++n;
  }
  rt_printf("XMS free blocks %u:", n);
  for (uint16_t i = 0; i < n; ++i) rt_printf(" %lu", static_cast<unsigned long>(size[i]));
  rt_printf("\r\n");
  while (n != 0) xms(0x0A, held[--n]);
}

// Decimal digits from *p on; false when there are none.
bool number(const char*& p, uint32_t* v) {
  if (*p < '0' || *p > '9') return false;
  uint32_t x = 0;
  while (*p >= '0' && *p <= '9') x = x * 10 + static_cast<uint32_t>(*p++ - '0');
  *v = x;
  return true;
}

bool same(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    if (x != *b) return false;
    if (x == 0) return true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!driver()) {
    rt_printf("XMS none\r\n");
    return 1;
  }
  int rc = 0;
  for (int i = 1; i < argc; ++i) {
    const char* p = argv[i];
    uint32_t a = 0, b = 0, s = 1;
    if (same(p, "INFO")) {
      info();
    } else if (same(p, "FILL")) {
      // Only while a handle is left: without one a driver may hand out a
      // whole free block for the 1 KB asked.
      uint16_t n = 0;
      while (free_handles() != 0 && allocate(1, true)) ++n;
      rt_printf("XMSLAGE fill: %u blocks of 1 KB\r\n", n);
    } else if (*p == '+' && number(++p, &a)) {
      // +K[,K...][xN]: the sizes in turn, N times
      uint32_t seq[8];
      uint16_t n = 0;
      seq[n++] = a;
      while (*p == ',' && n < 8 && number(++p, &seq[n])) ++n;
      b = 1;
      if (*p == 'x' || *p == 'X') {
        ++p;
        if (!number(p, &b)) b = 0;
      }
      if (*p != 0 || b == 0) return 2;
      for (uint32_t k = 0; k < b; ++k) {
        for (uint16_t j = 0; j < n; ++j) {
          if (!allocate(seq[j], false)) rc = 3;
        }
      }
    } else if (*p == '-' && number(++p, &a)) {
      b = a;
      if (*p == ':' && number(++p, &b) && *p == ':') {
        if (!number(++p, &s) || s == 0) return 2;
      }
      if (*p != 0 || b < a) return 2;
      for (uint32_t k = a; k <= b; k += s) {
        if (!release(static_cast<uint16_t>(k))) rc = 3;
      }
    } else if (*p == '=' && number(++p, &a)) {
      if (*p != 0) return 2;
      CpuRegs q = xms(0x88);
      if (q.edx <= a || !allocate(q.edx - a, false)) {
        rt_printf("XMSLAGE: cannot leave %lu KB of %lu KB free\r\n", static_cast<unsigned long>(a),
                  static_cast<unsigned long>(q.edx));
        rc = 3;
      }
    } else {
      rt_printf("XMSLAGE: what is %s?\r\n", argv[i]);
      return 2;
    }
  }
  return rc;
}
