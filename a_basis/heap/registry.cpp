// Allocation registry: every heap block of the library with a copy of its
// owner's name. speiueberwach is the single worker; holspei, holspei_BS,
// aendspei and speifrei are the entry points the library uses. The reports
// bypass the display layer (which takes its buffers from here): plain lines
// on the run time's standard output, three keys each.
#include "a_basis/heap/speicher.h"

#include "a_basis/heap/farheap_intern.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/machine.h"
#include "platform/runtime.h"

using platform::FarPtr;

namespace {

constexpr uint32_t kErfolg = 0x7FFFFFFF;
constexpr uint32_t kKeinErfolg = 0x80000000u;
constexpr uint16_t kMaxEintraege = 8191;  // the registry's byte size is 16 bits
constexpr uint16_t kPName = 4;            // SPEI_EINTRAG::pName
constexpr uint16_t kFlagVerweigert = 2;   // besy.wDebugFlags: block or resize refused
constexpr uint16_t kFlagAusfall = 8;      // besy.wDebugFlags: monitor out of service
// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const char kEigenerName[] = "speiueberwach";

// The reports, by number: flags (bit 0 red page, bit 1 marks a refusal),
// the text after the address line and a second one, which may hold the
// entry count as %d.
enum { B_LEER, B_VERBOGEN, B_KEIN_BLOCK, B_KEINE_AENDERUNG, B_AUSFALL };
constexpr uint8_t kRot = 1, kVerweigert = 2;
alignas(1) const char kDeshalb[] =
    "\nDeshalb koennen sie Speicher weder schliessen noch dessen Groesse aendern.";
alignas(1) const char kKeinHeap[] = "\nEs ist kein neuer Speicher mehr aus dem HEAP zu Holen";
struct Bericht {
  uint8_t flags;
  const char* text;
  const char* text2;
};
alignas(Bericht) const Bericht kBericht[] = {
    {0, "\nSie haben noch gar keinen Speicher geholt!!!", kDeshalb},
    {kRot, "\nSie haben ihren Zeiger verbogen !", kDeshalb},
    {kRot | kVerweigert, kKeinHeap, "\nEs sind zur Zeit: %d Bereiche"},
    {kRot | kVerweigert, kKeinHeap, ""},
    {0,
     "\nSchlimm Schlimm !!!\nEs bekommt nicht mal das Speicherueberwachungsprogramm ein paar Bytes "
     "aus dem HEAP!!!\nDadurch werden saemtliche folgenden Speicheroperationen Fehler melden und "
     "die Verantwortung liegt bei dir !!!",
     ""},
};

void melden(uint8_t nr, FarPtr name) {
  const Bericht& b = kBericht[nr];
  cursein(OHNE_ANGABE);
  if (b.flags & kRot) cls(4, 15, OHNE_ANGABE);
  platform::rt_puts("\n   Hallo:   \"");
  platform::rt_put_far(name);
  platform::rt_putc('"');
  platform::rt_puts(b.text);
  platform::rt_printf(b.text2, static_cast<int>(basis.wSpeiAnz));
  platform::rt_puts("\n\n\n  Sie duerfen jetzt dreimal eine Taste betaetigen eh es weitergeht !!!");
  if (b.flags & kVerweigert) besy.wDebugFlags |= kFlagVerweigert;
  for (uint8_t i = 0; i < 3; ++i) getch1();
}

FarPtr zeiger_aus(uint32_t v) {
  return FarPtr::at(static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v));
}
uint32_t wert_aus(FarPtr p) { return (static_cast<uint32_t>(p.seg()) << 16) | p.off(); }

// Field `feld` (0 pSpei, 4 pName) of entry i.
FarPtr eintrag(uint16_t i, uint16_t feld) {
  return zeiger_aus(speiptr.get32(static_cast<uint16_t>(i * 8 + feld)));
}
void setze(uint16_t i, uint16_t feld, FarPtr p) {
  speiptr.put32(static_cast<uint16_t>(i * 8 + feld), wert_aus(p));
}

// No entries, no registry block: the block goes back to DOS when the last
// entry goes, also after a refusal left room for one entry.
void registry_leeren() {
  if (basis.wSpeiAnz == 0 && !speiptr.is_null()) {
    heap_intern::farfree1(speiptr, kEigenerName);
    speiptr = FarPtr();
  }
}

// Entry i leaves: its name copy is released, the last entry takes its place
// (the registry block is the monitor's alone: the order of the two steps
// shows nowhere). Releasing the last entry itself, the usual case, moves
// nothing.
void austragen(uint16_t i) {
  const uint16_t letzter = --basis.wSpeiAnz;
  const FarPtr r = speiptr;
  const uint16_t e = static_cast<uint16_t>(i * 8), l = static_cast<uint16_t>(letzter * 8);
  const FarPtr kopie = zeiger_aus(r.get32(static_cast<uint16_t>(e + kPName)));
  if (e != l) {
    r.put32(e, r.get32(l));
    r.put32(static_cast<uint16_t>(e + kPName), r.get32(static_cast<uint16_t>(l + kPName)));
  }
  heap_intern::farfree1(kopie, kEigenerName);
}

// The monitor cannot go on: every registered block is released with its
// name copy, then the registry; from now on every request yields null.
void ausfall(FarPtr* zeiger, FarPtr name) {
  melden(B_AUSFALL, name);
  if (!speiptr.is_null()) {
    for (uint16_t i = 0; i < basis.wSpeiAnz; ++i) {
      farfree1(eintrag(i, 0), name);
      farfree1(eintrag(i, kPName), kEigenerName);
    }
    farfree1(speiptr, kEigenerName);
    speiptr = FarPtr();
  }
  besy.wDebugFlags |= kFlagAusfall;
  basis.wSpeiAnz = 0;
  *zeiger = FarPtr();
}

// art +1: register a new block of `groesse` bytes. Returns kErfolg or not.
uint32_t eintragen(FarPtr* zeiger, uint32_t groesse, FarPtr name) {
  const uint16_t n = basis.wSpeiAnz;
  if (n == kMaxEintraege) {
    // One more entry would not fit in the registry's 16-bit byte size.
    *zeiger = FarPtr();
    melden(B_KEIN_BLOCK, name);
    return kKeinErfolg;
  }
  if (n == 0) speiptr = heap_intern::farmalloc1(8, kEigenerName);
  // A lost registry cannot be released any more: the breakdown then finds
  // speiptr null and leaves the registered blocks alone.
  if (!speiptr.is_null()) {
    speiptr = heap_intern::farrealloc1(speiptr, static_cast<uint16_t>((n + 1) * 8), kEigenerName);
  }
  // The copy holds exactly the name and its terminator.
  uint16_t laenge = 0;
  FarPtr kopie;
  if (!speiptr.is_null()) {
    // far_strlen first: textlaenge, one call further on every block taken,
    // only for a name without a terminator, which it reports.
    laenge = platform::far_strlen(name);
    if (laenge == 0xFFFF) laenge = textlaenge(name);
    kopie = heap_intern::farmalloc1(static_cast<uint32_t>(laenge) + 1, kEigenerName);
  }
  if (kopie.is_null()) {
    ausfall(zeiger, name);
    return kKeinErfolg;
  }
  platform::far_copy(kopie, name, laenge);
  kopie.put8(laenge, 0);

  *zeiger = heap_intern::farmalloc1(groesse, name);
  if (zeiger->is_null()) {
    melden(B_KEIN_BLOCK, name);
    farfree1(kopie, kEigenerName);
    registry_leeren();
    return kKeinErfolg;
  }
  const FarPtr r = speiptr;
  r.put32(static_cast<uint16_t>(n * 8), wert_aus(*zeiger));
  r.put32(static_cast<uint16_t>(n * 8 + kPName), wert_aus(kopie));
  basis.wSpeiAnz = static_cast<uint16_t>(n + 1);
  return kErfolg;
}

}  // namespace

uint32_t speiueberwach(int8_t art, FarPtr* zeiger, uint32_t groesse, FarPtr name) {
  const uint16_t flags = platform::cpu_flags_cli();
  // A nested call (the message box of a wrong art takes its buffer here)
  // leaves the outer call marked as running.
  const uint16_t lief = besy.wSchalter & 1;
  besy.wSchalter |= 1;
  uint32_t ergebnis = kKeinErfolg;

  if (besy.wDebugFlags & kFlagAusfall) {
    ausfall(zeiger, name);
  } else if (basis.wSpeiAnz == 0 && (art == 0 || art == -1)) {
    melden(B_LEER, name);
  } else if (art < -1 || art > 1) {
    anzerrv(
        "\nspeiueberwach:\n\nDiese Art der Beaebeitung ist falsch.\n\nSieh bei der "
        "Funktionsbeschreibung nach\n\nerlaubt ist: \"-1\" \"0\" und \"+1\"\n\n",
        "art", art);
  } else if (art == 1) {
    ergebnis = eintragen(zeiger, groesse, name);
  } else {
    // Entries hold far pointers as values: compared as such, whole.
    const FarPtr r = speiptr;
    const uint32_t gesucht = wert_aus(*zeiger);
    const uint16_t anzahl = basis.wSpeiAnz;
    uint16_t i = 0;
    while (i < anzahl && r.get32(static_cast<uint16_t>(i * 8)) != gesucht) ++i;
    if (i == anzahl) {
      melden(B_VERBOGEN, name);
      *zeiger = FarPtr();
    } else if (art == 0) {
      *zeiger = farrealloc1(*zeiger, groesse, name);
      if (!zeiger->is_null()) {
        setze(i, 0, *zeiger);  // the name stays the first owner's
      } else {
        // The entry goes; the old block stays allocated (the caller's
        // pointer to it is gone) and the registry keeps its size.
        melden(B_KEINE_AENDERUNG, name);
        austragen(i);
        registry_leeren();
      }
    } else {
      austragen(i);
      heap_intern::farfree1(*zeiger, name);
      if (basis.wSpeiAnz == 0) {
        registry_leeren();
      } else {
        speiptr = heap_intern::farrealloc1(speiptr, static_cast<uint16_t>(basis.wSpeiAnz * 8),
                                           kEigenerName);
        if (speiptr.is_null()) ausfall(zeiger, name);
      }
    }
  }

  besy.wSchalter = static_cast<uint16_t>((besy.wSchalter & ~1u) | lief);
  platform::cpu_flags_restore(flags);
  return ergebnis;
}

FarPtr holspei(uint32_t groesse, FarPtr name, uint8_t gross) {
  if (groesse > 0xFFFF && gross != YES) {
    anzerrv1(
        "holspei meldet: Du hast diese Menge Speicher angefordert\nkeine far-Arithmetik (nur huge) "
        "oder eigene Erfindungen\nAchtung huge-Arithmetik geht nur im DOS Modus\n(Win-emu macht "
        "Fehler bei Ueberschl.)\nund dann musst du noch gross mit YES uebergeben",
        name, static_cast<int32_t>(groesse));
    return FarPtr();
  }
  FarPtr p;
  speiueberwach(1, &p, groesse, name);
  return p;
}

uint32_t anzspei_BS() {
  bs_init();
  return static_cast<uint16_t>((vga.bZeilen + 3) * vga.wSpalten + 3);
}

FarPtr holspei_BS(FarPtr name) { return holspei(anzspei_BS(), name, 0); }

FarPtr aendspei(FarPtr block, uint32_t groesse, FarPtr name, uint8_t) {
  FarPtr p = block;
  if (groesse > 0xFFFF) {
    anzerrv1(
        "aendspei meldet: Du hast diese Menge Speicher angefordert\nkeine far-Arithmetik (nur "
        "huge) "
        "oder eigene Erfindungen\nund dann musst du noch gross mit YES uebergeben\n\nLeider noch "
        "nicht implementiert",
        name, static_cast<int32_t>(groesse));
    return FarPtr();
  }
  speiueberwach(groesse == 0 ? -1 : 0, &p, groesse, name);
  return p;
}

void speifrei(FarPtr block, FarPtr name) { speiueberwach(-1, &block, 0, name); }
