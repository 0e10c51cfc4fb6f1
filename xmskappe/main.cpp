// XMSKAPPE: caps the extended memory that Windows 9x finds. Started from
// AUTOEXEC.BAT; when more than the target is free, it leaves all of the
// largest free block but the target allocated and locked (on fragmented
// memory in rounds, until no free block is larger than the target), and
// Windows later finds about the target free. Always exit code 0.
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

// Less than the target is free: say so and count 15 seconds down.
void warnung() {
  cls(O, O, O);
  for (uint8_t i = 0; i < sizeof kWarnung / sizeof kWarnung[0]; ++i) {
    const WarnText& t = kWarnung[i];
    if (i == 3) cursaus(O);
    anzt(t.text, t.spalte, t.zeile, O, O, t.hg, 15, O, O, O);
    if (i < 2) {
      // right-aligned in 11 columns, " MB" in the label's colours
      const uint32_t kb = i ? sXms.lBlock3 : sXms.lUebrig;
      anzv(static_cast<int32_t>(kb >> 10), O, O, O, O, O, O, O, O, O, 11);
      anzt(" MB", O, O, O, O, O, O, O, O, O);
    }
  }
  for (int16_t n = 14; n >= 0; --n) {
    anzv(n, 48, 6, O, O, O, O, O, O, O, 2);
    platform::rt_delay(1000);
  }
}

// Rounds of the reservation at most; each round that goes on has locked
// a block of its own (one handle), so the driver's handles end it sooner.
constexpr uint8_t RUNDEN_MAX = 64;

// Block A of the target size keeps the lowest free memory out of the way
// while block B takes the rest of the largest free block; B is locked and
// A given back. Only handles that an allocation returned are locked or
// freed: without A there is no B (B would take the memory meant for
// Windows), and when B cannot be had or locked, everything goes back.
// After A the largest block is never 0 unless the query failed; a B of
// 0 KB would only hold a handle until the next reboot.
// A driver that places A in the lowest free block that fits (HIMEM) can
// leave A's block, given back, larger than the target, or B can take
// another block than the one A went to: while the largest free block is
// still above the target, the next round reserves again. A round that
// locks nothing ends it.
void reservieren() {
  for (uint8_t runde = 0; runde < RUNDEN_MAX && sXms.lBlock3 > sXms.lUebrig; ++runde) {
    uint16_t a = holspei_xms3(sXms.lUebrig);
    if (!bErfolgXms) return;
    holinfo_xms2();
    holinfo_xms3();
    uint8_t gesperrt = 0;
    if (sXms.lBlock3 != 0) {
      uint16_t b = holspei_xms3(sXms.lBlock3);
      if (bErfolgXms) {
        sperrspei_xms(b);
        gesperrt = bErfolgXms;
        if (!gesperrt) speifrei_xms(b);
      }
    }
    speifrei_xms(a);
    if (!gesperrt) return;
    holinfo_xms3();
  }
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

  if (sXms.lBlock3 <= sXms.lUebrig && sOption.pruefen) {
    sOption.anzeigen = 1;
    sOption.nichtreservieren = 1;
    if (sXms.lBlock3 < sXms.lUebrig) warnung();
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
