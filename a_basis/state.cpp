// Every global of the library in one place, with its start value; the
// subsystems' headers declare them. library_reset gives each its start
// value again (the DOS programs never call it, and their link drops it).
#include "a_basis/state.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/heap/speicher.h"
#include "a_basis/input/eingabe.h"
#include "a_basis/menue/menue.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/adressen.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/time/zeit.h"
#include "platform/far_ptr.h"

namespace {

// The start values that are not zero.
constexpr uint8_t kMemtestStart = 1;               // probe after each allocation
constexpr uint32_t kMinmemfreiStart = 0x7FFFFFFF;  // no figure seen yet

}  // namespace

// alignas: records and arrays lie packed in the DOS data segment, not
// padded to 32 bytes.

// ---- text screen -----------------------------------------------------------
alignas(1) VGA_ZUSTAND vga;
alignas(1) BESY_ZUSTAND besy;
alignas(1) BASIS_ZUSTAND basis;
uint16_t wBsOffset;
uint16_t wBsSegment;
alignas(1) uint8_t bCurspos[MAX_SEITEN][3];
uint8_t bCendNachIni;
alignas(platform::FarProc) platform::FarProc sAdr[ADR_ANZ];
alignas(platform::FarPtr) platform::FarPtr sBsStapel[MAX_BSPUSH];

// ---- display streams, input, the diagnostic view ---------------------------
alignas(1) ANZ_STREAM sAnzStream[MAX_ANZ_STREAM];
alignas(1) char epuffer[EPUFFER_LAENGE];
uint8_t bDebugAktiv;

// ---- heap monitor ----------------------------------------------------------
platform::FarPtr speiptr;
uint8_t memtest = kMemtestStart;
uint32_t maxmemfrei = 0;
uint32_t minmemfrei = kMinmemfreiStart;

// ---- menus -----------------------------------------------------------------
platform::FarPtr sMenuOffen;
uint8_t bMenuAnz = 0;

// ---- progress display ------------------------------------------------------
uint8_t bFortLaeuft = 0;
uint8_t bFortAktiv = 0;
uint16_t wFortSpalte = 0;
uint16_t wFortZeile = 0;
uint16_t wFortBreite = 0;
int16_t wFortPos = 0;
int16_t wFortZiel = 0;

void library_reset() {
  vga = VGA_ZUSTAND{};
  besy = BESY_ZUSTAND{};
  basis = BASIS_ZUSTAND{};
  wBsOffset = 0;
  wBsSegment = 0;
  for (auto& seite : bCurspos) seite[0] = seite[1] = seite[2] = 0;
  bCendNachIni = 0;
  for (auto& a : sAdr) a = 0;
  for (auto& p : sBsStapel) p = platform::FarPtr();
  for (auto& s : sAnzStream) s = ANZ_STREAM{};
  for (auto& c : epuffer) c = 0;
  bDebugAktiv = 0;
  speiptr = platform::FarPtr();
  memtest = kMemtestStart;
  maxmemfrei = 0;
  minmemfrei = kMinmemfreiStart;
  sMenuOffen = platform::FarPtr();
  bMenuAnz = 0;
  bFortLaeuft = bFortAktiv = 0;
  wFortSpalte = wFortZeile = wFortBreite = 0;
  wFortPos = wFortZiel = 0;
}

uint16_t library_heap_blocks() { return basis.wSpeiAnz; }
