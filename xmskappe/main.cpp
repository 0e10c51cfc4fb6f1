// XMSKAPPE: caps the extended memory that Windows 9x finds. Started from
// AUTOEXEC.BAT; when more than the target is free in all, it leaves all
// free memory but the target allocated and locked, so that Windows, which
// takes every free block, later finds exactly the target free. Always
// exit code 0.
#include "a_basis/a_basis.h"
#include "platform/runtime.h"
#include "xmskappe/xms_info.h"
#include "xmskappe/xms_treiber.h"

namespace {

constexpr int16_t O = OHNE_ANGABE;

// Run control, set anew at every start.
struct __attribute__((packed)) OPTIONEN {
  uint8_t anzeigen : 1;          // bit 0: show the state screen before ending
  uint8_t nichtreservieren : 1;  // bit 1: reserve nothing
  uint8_t pruefen : 1;           // bit 2: reservation run, fall back to the state
};
static_assert(sizeof(OPTIONEN) == 1, "sOption is one byte");
OPTIONEN sOption;

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const char hilfetext[] =
    "                             HILFE fuer XMSKAPPE  V1.01                         \n"
    " \n"
    "Aufruf ohne Parameter (Standard in autoexec.bat)\n"
    "Speicher wird fuer Win9x auf ca. 1 GB eingestellt\n"
    " \n"
    "--------------------------------------------------------------------------------\n"
    "Der Wert (1GB) kann zwischen 128 bis 999 angepasst werden (immer 3 stellig)\n"
    "XMSKAPPE  /max=<Groesse fuer Win8x in MB>\n"
    " \n"
    "-------  weitere Parameter  ----------------------------------------------------\n"
    "XMSKAPPE  /?   = Diese Hilfe\n"
    "XMSKAPPE  /a   = nur Anzeige des XMS Zustands\n"
    "XMSKAPPE  /ra  = Speicher resevieren und danach Anzeige des XMS Zustands\n"
    " \n"
    "-------  Beispiele  ------------------------------------------------------------\n"
    "XMSKAPPE  /ra           = ca.1 GB fuer Win9x mit anschliessender Anzeige\n"
    "XMSKAPPE  /max=512 /ra  =  512 MB fuer Win9x mit anschliessender Anzeige\n"
    "XMSKAPPE  /max=512      =  512 MB fuer Win9x ohne Anzeige\n"
    "XMSKAPPE                = 1020 MB fuer Win9x ohne Anzeige\n"
    " \n"
    "Info:  1 GB = 1024  MB (fuert oft zu Fehlinterpretationen)\n";

alignas(1) const char keintreibertext[] =
    "XMSKAPPE  meldet:\n \nKein XMS - Treiber (HIMEM.SYS) vorhanden / geladen \n \n bel. Taste";

// The warning's texts in the order drawn, white on their background; the
// first two get an MB figure behind them.
struct WarnText {
  const char* text;
  uint8_t spalte, zeile, hg;
};
alignas(WarnText) const WarnText kWarnung[] = {
    {"Das soll uebrig bleiben: ", 2, 2, 2},
    {"Du hast nur noch frei:   ", 2, 4, 4},
    {"lach... RAM - Vergroesserung geht nicht", 2, 6, 9},
    {"noch:", 42, 6, 0},
    {" s", 50, 6, 0},
};

// Less than the target is free (`frei` KB in all): say so and count 15
// seconds down.
void warnung(uint32_t frei) {
  cls(O, O, O);
  for (uint8_t i = 0; i < sizeof kWarnung / sizeof kWarnung[0]; ++i) {
    const WarnText& t = kWarnung[i];
    if (i == 3) cursaus(O);
    anzt(t.text, t.spalte, t.zeile, O, O, t.hg, 15, O, O, O);
    if (i < 2) {
      // right-aligned in 11 columns, " MB" in the label's colours
      const uint32_t kb = i ? frei : sXms.lUebrig;
      anzv(static_cast<int32_t>(kb >> 10), O, O, O, O, O, O, O, O, O, 11);
      anzt(" MB", O, O, O, O, O, O, O, O, O);
    }
  }
  for (int16_t n = 14; n >= 0; --n) {
    anzv(n, 48, 6, O, O, O, O, O, O, O, 2);
    platform::rt_delay(1000);
  }
}

// Handles of the memory held for Windows while the rest is locked: the
// target in one block, or in as many of the largest blocks as it takes.
constexpr uint8_t HALTEN_MAX = 32;
uint16_t wHalten[HALTEN_MAX];

// Blocks locked at most: each round locks one free block whole, so a
// sane driver runs out of free blocks (or handles) long before.
constexpr uint8_t SPERREN_MAX = 255;

// Windows takes every free block, so exactly the target must stay free
// in all. First the target is held: one allocation of the target size
// where a free block holds it (the driver places it: HIMEM in the lowest
// such block, at its bottom), otherwise the largest blocks whole and a
// last part. Then every other free block is allocated whole (the largest
// free block, as 88h reports it) and locked, and the held memory is given
// back. Only handles that an allocation returned are locked or freed.
// When the target cannot be held, nothing is locked; when the handles
// run out while locking, the largest blocks are locked and the rest stays
// free beside the target. Needs the start's 88h values in sXms.
void reservieren() {
  uint8_t n = 0;
  uint8_t gehalten = 1;
  for (uint32_t rest = sXms.lUebrig; rest != 0;) {
    const uint32_t kb = sXms.lBlock3 < rest ? sXms.lBlock3 : rest;
    if (kb == 0 || n == HALTEN_MAX) {
      gehalten = 0;
      break;
    }
    wHalten[n] = holspei_xms3(kb);
    if (!bErfolgXms) {
      gehalten = 0;
      break;
    }
    ++n;
    rest -= kb;
    if (rest != 0) holinfo_xms3();
  }
  for (uint8_t runde = 0; gehalten && runde < SPERREN_MAX; ++runde) {
    holinfo_xms3();
    if (sXms.lBlock3 == 0) break;
    const uint16_t b = holspei_xms3(sXms.lBlock3);
    if (!bErfolgXms) break;
    sperrspei_xms(b);
    if (!bErfolgXms) {
      speifrei_xms(b);
      break;
    }
  }
  while (n != 0) speifrei_xms(wHalten[--n]);
}

}  // namespace

int main(int argc, char** argv) {
  memtest = 0;
  init_dprint();
  sXms.lUebrig = 0xFF000;
  sOption.anzeigen = 0;
  sOption.nichtreservieren = 0;
  sOption.pruefen = 1;

  for (int i = argc - 1; i >= 1; --i) {
    platform::FarPtr arg = argv[i];
    if (!textteilcmp(arg, "/?").is_null()) {
      anzstreamkomp(1, 2, 1, 1, 80, 24, 15, 0, 255, hilfetext);
      cursaus(O);
      getch2();
      sOption.nichtreservieren = 1;
      sOption.pruefen = 0;
    }
    if (!textteilcmp(arg, "/a").is_null()) {
      sOption.anzeigen = 1;
      sOption.nichtreservieren = 1;
      sOption.pruefen = 0;
      break;
    }
    if (!textteilcmp(arg, "/ra").is_null()) sOption.anzeigen = 1;
    platform::FarPtr mb = textteilcmp(arg, "/max=");
    if (!mb.is_null()) {
      if (textlaenge(mb) != 3) {
        anzerrt1("MB nicht mit 3 Zeichen eingegeben");
        return 0;
      }
      uint32_t wert = 0;
      asciiDez_in_long(mb, &wert);
      if (wert < 128 || wert > 999) {
        anzerrv1("Werte von 128-999 zulaessig", "Das ist dein Wert", static_cast<int32_t>(wert));
        return 0;
      }
      sXms.lUebrig = wert << 10;
    }
  }

  if (!xms_da()) {
    cls(O, O, O);
    anzt(keintreibertext, 2, 4, 69, 7, 4, 15, O, O, O);
    getch2();
    return 0;
  }
  holadr_xms();
  holinfo_xms2();
  holinfo_xms3();
  if (sXms.bFehler3 == 0x80) {
    sOption.anzeigen = 1;
    sOption.nichtreservieren = 1;
  }

  // Windows finds every free block: the total free counts (a driver
  // without the XMS 3 query reports it with 08h only).
  const uint32_t frei = sXms.bFehler3 == 0x80 ? sXms.wGesamt2 : sXms.lGesamt3;
  if (frei <= sXms.lUebrig && sOption.pruefen) {
    sOption.anzeigen = 1;
    sOption.nichtreservieren = 1;
    if (frei < sXms.lUebrig) warnung(frei);
  }
  if (!sOption.nichtreservieren) reservieren();

  if (sOption.anzeigen) {
    cls(O, O, O);
    holinfo_xms2();
    holinfo_xms3();
    xms_info();
    getch2();
  }
  speireset();
  return 0;
}
