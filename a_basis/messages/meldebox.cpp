// Single-value message and note boxes. All twelve are one procedure: the
// family gives the windows and colours of the parts, a short sequence of
// part letters gives what is drawn in which order, the digit gives whether
// the screen is saved and a key awaited.
#include "a_basis/messages/meldung.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/heap/speicher.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldebox_teile.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/runtime.h"

using platform::FarPtr;

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
// Background * 16 + foreground per family (page, error, note) and part
// (text, second text, value, prompt).
alignas(1) static const uint8_t kFarben[3][4] = {
    {0xC0, 0x4F, 0x90, 0xA0},
    {0x4B, 0xC0, 0x1A, 0x8A},
    {0xBC, 0x3B, 0x71, 0x8A},
};

uint8_t box_farben(uint8_t art, uint8_t teil) { return kFarben[art][teil]; }

void box_teil(uint8_t art, uint8_t teil, FarPtr text, uint8_t farben) {
  const int16_t c = static_cast<int16_t>(vga.wSpalten);
  const int16_t r = vga.bZeilen;
  int16_t spalte, breite, zeile, seite = OHNE_ANGABE;
  int16_t hoehe = teil == TEIL_WERT ? 3 : 1;
  if (art == BOX_SEITE) {
    // text rows 5..R-1, second text row 4, values rows 1-3, prompt row R-2
    static const uint8_t kZeile[3] = {5, 4, 1};
    spalte = 2;
    breite = static_cast<int16_t>(c - 2);
    seite = vga.bMaxSeite;
    zeile = teil == TEIL_PROMPT ? static_cast<int16_t>(r - 2) : kZeile[teil];
    if (teil == TEIL_TEXT) hoehe = static_cast<int16_t>(r - 5);
  } else {
    // centred window; second text just above, values three rows above
    // that, prompt directly below
    static const int8_t kAbstand[3] = {0, -1, -4};
    const int16_t oben = static_cast<int16_t>(r / 3);
    const int16_t h = static_cast<int16_t>(r - 2 * oben);
    spalte = static_cast<int16_t>(c / 8);
    breite = static_cast<int16_t>(c - 2 * spalte);
    zeile = static_cast<int16_t>(teil == TEIL_PROMPT ? oben + h : oben + kAbstand[teil]);
    if (teil == TEIL_TEXT) hoehe = h;
  }
  anzt(text, spalte, zeile, breite, hoehe, farben >> 4, farben & 15, seite, OHNE_ANGABE,
       ANZ_SCHNEIDEN);
}

int16_t seitenbox_anfang(FarPtr name) {
  // Initialised first, so that the page remembered is the one shown even
  // for a program that never initialised the library.
  bs_init();
  const int16_t seite = vga.bArbeitsSeite;
  blinkaus();
  setbsseite(vga.bMaxSeite, name, 1);
  return seite;
}

void seitenbox_ende(int16_t seite, FarPtr name) {
  cls(0, 15, OHNE_ANGABE);
  setbsseite(seite, name, 1);
}

// Part letters: T text, Z second text, K second text cut to the row
// (C - 2 characters, the caller's text untouched), D value in decimal,
// H value in hexadecimal, P prompt (in a page box after setting the step
// flag, so that its anzt waits for the key that closes the box).
struct BoxArt {
  uint8_t art;
  uint8_t ziffer;  // 0 page box, 1 saved and awaited, 2 only drawn
  char folge[5];
  char name[10];  // owner of the value block, caller of the page checks
};
enum : uint8_t {
  ANZERRT,
  ANZERRTZ,
  ANZERRV,
  ANZERRT1,
  ANZERRTZ1,
  ANZERRV1,
  ANZERRVX1,
  ANZERRT2,
  ANZT1,
  ANZTZ1,
  ANZV1,
  ANZT2
};
alignas(1) static const BoxArt kBoxen[] = {
    {BOX_SEITE, 0, "TP", "anzerrt"},      {BOX_SEITE, 0, "TZP", "anzerrtz"},
    {BOX_SEITE, 0, "TKDP", "anzerrv"},    {BOX_FEHLER, 1, "TP", "anzerrt1"},
    {BOX_FEHLER, 1, "TPZ", "anzerrtz1"},  {BOX_FEHLER, 1, "TZD", "anzerrv1"},
    {BOX_FEHLER, 1, "TPZH", "anzerrvx1"}, {BOX_FEHLER, 2, "T", "anzerrt2"},
    {BOX_NOTIZ, 1, "TP", "anzt1"},        {BOX_NOTIZ, 1, "TPZ", "anztz1"},
    {BOX_NOTIZ, 1, "TPZD", "anzv1"},      {BOX_NOTIZ, 2, "T", "anzt2"},
};

static uint16_t meldebox(uint8_t nr, FarPtr text, FarPtr zweit = FarPtr(), int32_t wert = 0) {
  const BoxArt& b = kBoxen[nr];
  const uint8_t art = b.art;
  int16_t seite = 0;
  if (art == BOX_SEITE) {
    seite = seitenbox_anfang(b.name);
  } else {
    bs_init();
    if (b.ziffer == 1) bs(BSPUSH, OHNE_ANGABE);
  }
  for (const char* folge = b.folge; *folge != 0; ++folge) {
    switch (*folge) {
      case 'T': box_teil(art, TEIL_TEXT, text); break;
      case 'Z': box_teil(art, TEIL_ZWEIT, zweit); break;
      case 'K': {
        char kurz[MAX_SPALTEN_BS - 1];
        // Room for the columns less the two edges, and the terminator.
        uint16_t platz = vga.wSpalten > 2 ? static_cast<uint16_t>(vga.wSpalten - 1) : 1;
        if (platz > sizeof kurz) platz = sizeof kurz;
        textkopie_max(FarPtr(kurz), zweit, platz);
        box_teil(art, TEIL_ZWEIT, kurz);
        break;
      }
      case 'D': {
        const FarPtr block = holspei_BS(b.name);
        if (block.is_null()) break;  // no room: the value is left out
        char zahl[12];
        const int n = platform::rt_snprintf(zahl, sizeof zahl, "%ld", static_cast<long>(wert));
        platform::far_copy(block, FarPtr(zahl), static_cast<uint16_t>(n + 1));
        box_teil(art, TEIL_WERT, block);
        speifrei(block, b.name);
        break;
      }
      case 'H': {
        const FarPtr hex = long_in_hex(wert, 1);
        if (hex.is_null()) break;
        box_teil(art, TEIL_WERT, hex);
        speifrei(hex, b.name);
        break;
      }
      default:  // 'P'
        if (art == BOX_SEITE) besy.wDebugFlags |= 1;
        box_teil(art, TEIL_PROMPT, bTextBelTast);
        break;
    }
  }
  uint16_t taste = 0;
  if (art == BOX_SEITE) {
    seitenbox_ende(seite, b.name);
  } else if (b.ziffer == 1) {
    taste = art == BOX_FEHLER ? getch1() : getch2();
    bs(BSPOP, OHNE_ANGABE);
  }
  return taste;
}

void anzerrt(FarPtr text) { meldebox(ANZERRT, text); }
void anzerrtz(FarPtr text, FarPtr zusatz) { meldebox(ANZERRTZ, text, zusatz); }
void anzerrv(FarPtr text, FarPtr wertname, int32_t wert) {
  meldebox(ANZERRV, text, wertname, wert);
}
void anzerrt1(FarPtr text) { meldebox(ANZERRT1, text); }
void anzerrtz1(FarPtr text, FarPtr zusatz) { meldebox(ANZERRTZ1, text, zusatz); }
void anzerrv1(FarPtr text, FarPtr wertname, int32_t wert) {
  meldebox(ANZERRV1, text, wertname, wert);
}
void anzerrvx1(FarPtr text, FarPtr wertname, int32_t wert) {
  meldebox(ANZERRVX1, text, wertname, wert);
}
void anzerrt2(FarPtr text) { meldebox(ANZERRT2, text); }
uint16_t anzt1(FarPtr text) { return meldebox(ANZT1, text); }
uint16_t anztz1(FarPtr text, FarPtr zusatz) { return meldebox(ANZTZ1, text, zusatz); }
uint16_t anzv1(FarPtr text, FarPtr wertname, int32_t wert) {
  return meldebox(ANZV1, text, wertname, wert);
}
void anzt2(FarPtr text) { meldebox(ANZT2, text); }
