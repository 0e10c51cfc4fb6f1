// Guarded far heap: blocks straight from DOS (INT 21h AH=48h/49h/4Ah) in
// paragraphs. A refusal by DOS is shown on a red page with the owner's name,
// the meaning of the error code and the operation's name, and waits for one
// key; the caller gets a null pointer. The only caller is the registry.
#include "a_basis/heap/speicher.h"

#include "a_basis/heap/farheap_intern.h"
#include "a_basis/input/taste.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"
#include "platform/machine.h"
#include "platform/runtime.h"

using platform::DosResult;
using platform::FarPtr;

namespace {

constexpr uint16_t kKeinSpeicher = 8;  // DOS: not enough memory
using heap_intern::absaetze;
using heap_intern::kMaxBytes;

// Records one "largest free block" figure (paragraphs).
void merken(uint16_t absatz) {
  const uint32_t s = static_cast<uint32_t>(absatz) << 4;
  if (s > maxmemfrei) maxmemfrei = s;
  if (s < minmemfrei) minmemfrei = s;
}

// The size of the largest free block from a refused AH=48h/4Ah. BX only
// holds it with error 8; other codes leave nothing worth recording.
void merken_aus(const DosResult& r) {
  if (r.ax == kKeinSpeicher) merken(r.bx);
}

// Report of a refusal on behalf of `name`, then the operation's own name and
// one key.
void melden(uint16_t fehler, FarPtr name, const char* wer) {
  dos_ram_error_anz(fehler, name);
  platform::rt_puts(wer);
  getch1();
}

}  // namespace

FarPtr farmalloc1(uint32_t groesse, FarPtr name) {
  DosResult r;
  if (groesse > kMaxBytes) {
    // Not expressible in paragraphs: refused as DOS refuses a request larger
    // than its largest block, which this probe finds out.
    r = platform::dos_alloc(0xFFFF);
    if (!r.carry) platform::dos_free(r.ax);
    r.carry = true;
    r.ax = kKeinSpeicher;
  } else {
    r = platform::dos_alloc(absaetze(groesse));
  }
  return farmalloc1_nach(r, name);
}

FarPtr farmalloc1_nach(DosResult r, FarPtr name) {
  if (r.carry) {
    memtest = 2;
    merken_aus(r);
    melden(r.ax, name, "\nfarmalloc1");
    return FarPtr();
  }
  if (memtest == 1) {
    // No block has 0xFFFF paragraphs below 1 MiB: the refusal tells the
    // size of the largest free one.
    const DosResult probe = platform::dos_alloc(0xFFFF);
    if (probe.carry) {
      merken_aus(probe);
    } else {
      platform::dos_free(probe.ax);
    }
  }
  return FarPtr::at(r.ax, 0);
}

void farfree1(FarPtr block, FarPtr name) { heap_intern::farfree1(block, name); }

void farfree1_fehler(uint16_t fehler, FarPtr name) { melden(fehler, name, "\nfarfree1"); }

FarPtr farrealloc1(FarPtr block, uint32_t groesse, FarPtr name) {
  if (groesse > kMaxBytes) {
    melden(kKeinSpeicher, name, "\nfarrealloc1");
    return FarPtr();
  }
  return heap_intern::farrealloc1(block, groesse, name);
}

FarPtr farrealloc1_nach(FarPtr block, uint16_t n, uint16_t fehler, FarPtr name) {
  if (fehler == kKeinSpeicher) {
    // Cannot grow in place: a new block, the contents copied over in
    // 32 KiB steps (a block may exceed 64 KiB), the old one released.
    const uint16_t alt = block.seg();
    DosResult r = platform::dos_alloc(n);
    fehler = r.ax;
    if (!r.carry) {
      const uint16_t neu = r.ax;
      uint16_t rest = platform::dos_mcb_size(alt);
      if (rest > n) rest = n;
      for (uint16_t von = alt, nach = neu; rest != 0;) {
        const uint16_t stueck = rest > 0x800 ? 0x800 : rest;
        platform::far_copy(FarPtr::at(nach, 0), FarPtr::at(von, 0),
                           static_cast<uint16_t>(stueck << 4));
        von = static_cast<uint16_t>(von + stueck);
        nach = static_cast<uint16_t>(nach + stueck);
        rest = static_cast<uint16_t>(rest - stueck);
      }
      r = platform::dos_free(alt);
      if (!r.carry) return FarPtr::at(neu, 0);
      fehler = r.ax;  // the new block stays allocated
    }
  }
  melden(fehler, name, "\nfarrealloc1");
  return FarPtr();
}

void dos_ram_error_anz(uint16_t fehler, FarPtr name) {
  static const char* const kText[] = {
      "\nwahrscheilich hat ein anderes Programm ihren Speicherkopf zerstoert\n"
      "\"Warmstart empfohlen\"",
      "\nnicht genug Speicher mehr vorhanden !!",
      "\nEigentlich haette das Speicherueberwachungsprogrammspeiueberwach\" sich melden "
      "muessen oder Microsoft - DOS hat Probleme \n(Zeiger verbogen) \"Warmstart empfohlen\"",
  };
  cursein(OHNE_ANGABE);
  cls(4, 15, OHNE_ANGABE);
  const uint16_t i = static_cast<uint16_t>(fehler - 7);
  if (i < 3) {
    platform::rt_put_far(name);
    platform::rt_puts(kText[i]);
  } else {
    platform::rt_puts("\nDieser Cod darf von Microsoft - DOS nicht kommen \"Warmstart empfohlen\"");
  }
}
