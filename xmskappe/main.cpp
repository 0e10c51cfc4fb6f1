// XMSKAPPE: caps the extended memory that Windows 9x finds. Started from
// AUTOEXEC.BAT; when more than the target is free in all, it leaves all
// free memory but the target allocated and locked, so that Windows, which
// takes every free block, later finds exactly the target free. Exit code
// 0; 8 when DOS has too little memory for the screens (BEDARF).
#include "a_basis/a_basis.h"
#include "platform/machine.h"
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

// What the heap of the screens needs at most, from the start of DOS's free
// memory (the range box of /max=, the deepest path; tests/xmskappe measure
// it). With less free the tool shows no screen: one line on standard
// output instead, the reservation as usual, exit code 8.
constexpr uint16_t BEDARF = 794;  // paragraphs: 12704 bytes
uint8_t bKnapp;                   // 1: too little for the screens

// Where the cursor goes back to DOS: below the last screen's text, so
// that the prompt overwrites nothing still to be read; 0 where DOS had it
// (a box restored DOS's screen); -1 left as it is (nothing drawn, or
// standard output put it behind its text).
int16_t wDosZeile = -1;
uint8_t bDosSpalte, bDosZeile;  // DOS's cursor at the start, 1-based

int ende(int rc) {
  if (wDosZeile >= 0) {
    if (wDosZeile == 0) {
      scurs(bDosSpalte, bDosZeile, O);
    } else {
      scurs(1, wDosZeile, O);
    }
    cursein(O);
  }
  return rc;
}

// A text through standard output, a line of its own.
void zeile_aus(const char* t) {
  platform::rt_puts(t);
  platform::rt_puts("\n");
}

// Handles of the memory the tool holds at once: the target in one block
// or in as many of the largest blocks as it takes, or, when no entry of
// the driver's table is left to split a block, every free block whole.
// HimemX's table has 128 entries at most, so at most 64 free blocks, each
// between two blocks in use.
constexpr uint8_t HALTEN_MAX = 64;
uint16_t wHalten[HALTEN_MAX];
uint32_t lHalten[HALTEN_MAX];  // KB of each
uint8_t bHalten;               // how many are held

// Blocks locked at most: each round locks one free block whole, so a
// sane driver runs out of free blocks (or handles) long before.
constexpr uint8_t SPERREN_MAX = 255;

// The whole-block choice: which held blocks go back (bFrei) so that the
// free memory comes as close under the target as whole blocks allow, a
// subset sum searched depth first, larger blocks first (the first descent
// takes every block that still fits, largest first). The search stops
// after SUCHE_MAX steps with the best choice found by then.
constexpr uint16_t SUCHE_MAX = 60000;
uint8_t bWahl[HALTEN_MAX], bFrei[HALTEN_MAX];
uint32_t lLuecke, lSumme, lBeste, lDahinter;
uint16_t wSchritte;

void suche(uint8_t i) {
  if (lSumme > lBeste) {
    lBeste = lSumme;
    for (uint8_t k = 0; k < bHalten; ++k) bFrei[k] = bWahl[k];
  }
  if (lBeste == lLuecke || i == bHalten || wSchritte == 0) return;
  if (lSumme + lDahinter <= lBeste) return;  // the rest cannot do better
  --wSchritte;
  const uint32_t kb = lHalten[i];
  lDahinter -= kb;
  if (kb <= lLuecke - lSumme) {
    bWahl[i] = 1;
    lSumme += kb;
    suche(static_cast<uint8_t>(i + 1));
    lSumme -= kb;
    bWahl[i] = 0;
  }
  suche(static_cast<uint8_t>(i + 1));
  lDahinter += kb;
}

// The blocks held so far are whole (largest first): hold every other
// free block whole too, give back those that keep the most free without
// passing the target, and lock the others. A whole block needs no new
// entry in a table that keeps free blocks as entries (HimemX).
void ganze_bloecke() {
  for (;;) {
    holinfo_xms3();
    if (sXms.lBlock3 == 0 || bHalten == HALTEN_MAX) break;
    const uint32_t kb = sXms.lBlock3;
    wHalten[bHalten] = holspei_xms3(kb);
    if (!bErfolgXms) break;
    lHalten[bHalten++] = kb;
  }
  // What stays free whatever is chosen: the blocks not held.
  const uint32_t sonst = sXms.lGesamt3;
  lLuecke = sonst < sXms.lUebrig ? sXms.lUebrig - sonst : 0;
  lSumme = lBeste = lDahinter = 0;
  for (uint8_t k = 0; k < bHalten; ++k) {
    bWahl[k] = bFrei[k] = 0;
    lDahinter += lHalten[k];
  }
  wSchritte = SUCHE_MAX;
  suche(0);
  for (uint8_t k = 0; k < bHalten; ++k) {
    if (bFrei[k]) continue;
    sperrspei_xms(wHalten[k]);
    if (!bErfolgXms) speifrei_xms(wHalten[k]);
  }
  for (uint8_t k = 0; k < bHalten; ++k) {
    if (bFrei[k]) speifrei_xms(wHalten[k]);
  }
}

// Windows takes every free block, so exactly the target must stay free
// in all. First the target is held: one allocation of the target size
// where a free block holds it (the driver places it: HIMEM in the lowest
// such block, at its bottom), otherwise the largest blocks whole and a
// last part. Then every other free block is allocated whole (the largest
// free block, as 88h reports it) and locked, and the held memory is given
// back. Only handles that an allocation returned are locked or freed.
// When the driver has no handle left for a part of the target (A1h, or
// a whole larger block handed out, as HimemX does), or the tool no room
// for another, whole blocks are chosen instead
// (ganze_bloecke). When the target cannot be held otherwise, nothing is
// locked; when the handles run out while locking, the largest blocks are
// locked and the rest stays free beside the target. Needs the start's 88h
// values in sXms.
void reservieren() {
  bHalten = 0;
  for (uint32_t rest = sXms.lUebrig; rest != 0;) {
    const uint32_t kb = sXms.lBlock3 < rest ? sXms.lBlock3 : rest;
    if (bHalten == HALTEN_MAX) {
      ganze_bloecke();
      return;
    }
    if (kb == 0) break;
    wHalten[bHalten] = holspei_xms3(kb);
    if (!bErfolgXms) {
      if (sXms.bFehler3 == 0xA1) {
        ganze_bloecke();
        return;
      }
      break;
    }
    lHalten[bHalten++] = kb;
    rest -= kb;
    const uint32_t vorher = sXms.lGesamt3;
    holinfo_xms3();
    if (sXms.bFehler3 == 0 && vorher - sXms.lGesamt3 > kb) {
      // No entry left for the split: HimemX hands out the whole free
      // block instead. Given back, whole blocks are chosen.
      speifrei_xms(wHalten[--bHalten]);
      ganze_bloecke();
      return;
    }
    if (rest != 0) continue;
    for (uint8_t runde = 0; runde < SPERREN_MAX; ++runde) {
      if (runde != 0) holinfo_xms3();
      if (sXms.lBlock3 == 0) break;
      const uint16_t b = holspei_xms3(sXms.lBlock3);
      if (!bErfolgXms) break;
      sperrspei_xms(b);
      if (!bErfolgXms) {
        speifrei_xms(b);
        break;
      }
    }
  }
  while (bHalten != 0) speifrei_xms(wHalten[--bHalten]);
}

// The free memory in all after a reservation (88h just asked) is not the
// target: a line on the state screen (row 17) or, without it, on standard
// output, which at boot scrolls on with DOS's own lines; no wait for a key.
char bHinweis[72];

uint8_t hinweis_machen() {
  bHinweis[0] = 0;
  if (sXms.lGesamt3 == sXms.lUebrig) return 0;
  platform::rt_snprintf(
      bHinweis, sizeof bHinweis, "Ziel nicht genau erreicht: frei bleiben %lu KB statt %lu KB",
      static_cast<unsigned long>(sXms.lGesamt3), static_cast<unsigned long>(sXms.lUebrig));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  memtest = 0;
  init_dprint();
  sXms.lUebrig = 0xFF000;
  sOption.anzeigen = 0;
  sOption.nichtreservieren = 0;
  sOption.pruefen = 1;
  wDosZeile = -1;
  {
    const platform::CursorInfo c = platform::video_get_cursor(vga.bAktSeite);
    bDosSpalte = static_cast<uint8_t>(c.col + 1);
    bDosZeile = static_cast<uint8_t>(c.row + 1);
  }
  // The screens need the heap; without it the reservation still runs.
  bKnapp = 0;
  const uint16_t frei_dos = platform::dos_largest_free();
  if (frei_dos < BEDARF) {
    bKnapp = 1;
    platform::rt_printf(
        "XMSKAPPE braucht %lu Bytes freien DOS-Speicher fuer seine Anzeigen,\n"
        "frei sind nur %lu Bytes: weiter ohne Anzeige.\n",
        static_cast<unsigned long>(BEDARF) << 4, static_cast<unsigned long>(frei_dos) << 4);
  }

  for (int i = argc - 1; i >= 1; --i) {
    platform::FarPtr arg = argv[i];
    if (!textteilcmp(arg, "/?").is_null()) {
      if (!bKnapp) {
        anzstreamkomp(1, 2, 1, 1, 80, 24, 15, 0, 255, hilfetext);
        cursaus(O);
        getch2();
        wDosZeile = 23;  // below the help's last line
      }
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
      // A box gives the screen under it back (DOS's, or the help's): the
      // cursor goes where it stood there.
      if (textlaenge(mb) != 3) {
        if (bKnapp) {
          zeile_aus("MB nicht mit 3 Zeichen eingegeben");
          return 8;
        }
        if (wDosZeile < 0) wDosZeile = 0;
        anzerrt1("MB nicht mit 3 Zeichen eingegeben");
        return ende(0);
      }
      uint32_t wert = 0;
      asciiDez_in_long(mb, &wert);
      if (wert < 128 || wert > 999) {
        if (bKnapp) {
          zeile_aus("Werte von 128-999 zulaessig");
          return 8;
        }
        if (wDosZeile < 0) wDosZeile = 0;
        anzerrv1("Werte von 128-999 zulaessig", "Das ist dein Wert", static_cast<int32_t>(wert));
        return ende(0);
      }
      sXms.lUebrig = wert << 10;
    }
  }

  if (!xms_da()) {
    if (bKnapp) {
      zeile_aus("Kein XMS - Treiber (HIMEM.SYS) vorhanden / geladen");
      return 8;
    }
    cls(O, O, O);
    anzt(keintreibertext, 2, 4, 69, 7, 4, 15, O, O, O);
    getch2();
    wDosZeile = 11;  // below the box
    return ende(0);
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
    if (frei < sXms.lUebrig && !bKnapp) warnung(frei);
  }
  const uint8_t reserviert = !sOption.nichtreservieren;
  if (reserviert) reservieren();

  if (sOption.anzeigen && !bKnapp) {
    cls(O, O, O);
    holinfo_xms2();
    holinfo_xms3();
    const uint8_t hinweis = reserviert && hinweis_machen();
    xms_info();
    wDosZeile = sXms.bFehler3 == 0x80 ? 15 : 16;  // below the last row of figures
    if (hinweis) {
      anzt(bHinweis, 2, 17, O, O, 4, 15, O, O, O);
      wDosZeile = 18;
    }
    getch2();
  } else if (reserviert) {
    holinfo_xms3();
    if (hinweis_machen()) {
      platform::rt_puts("XMSKAPPE: ");
      zeile_aus(bHinweis);
    }
  }
  speireset();
  return ende(bKnapp ? 8 : 0);
}
