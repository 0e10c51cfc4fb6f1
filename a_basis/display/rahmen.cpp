// Frames: eight parts (edges and corners) of one of ten character sets,
// each drawn with anzt, any of them left out by a bit mask.
#include "a_basis/display/anzeige.h"

#include "a_basis/heap/speicher.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"

using platform::FarPtr;

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
// Per type: horizontal, vertical, top-left, bottom-left, top-right, bottom-right.
alignas(1) const char rahmenzei[] =
    "\xC4\xB3\xDA\xC0\xBF\xD9"
    "\xCD\xBA\xC9\xC8\xBB\xBC"
    "\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB1\xB1\xB1\xB1\xB1\xB1"
    "\xB2\xB2\xB2\xB2\xB2\xB2"
    "\x03\x03\x03\x03\x03\x03"
    "\xDB\xDB\xDB\xDB\xDB\xDB"
    "\x01\x01\x01\x01\x01\x01"
    "\x02\x02\x02\x02\x02\x02"
    "\x04\x04\x04\x04\x04\x04";

namespace {

constexpr int16_t kMaxTyp = static_cast<int16_t>((sizeof rahmenzei - 1) / 6 - 1);

// Place of each part in the order of the bits of `ohne`: column offset in
// bits 0-1 and row offset in bits 2-3 (0: none, 1: one cell in, 2: the far
// edge of the frame).
alignas(1) constexpr uint8_t kLage[8] = {
    1 | 0 << 2,  // top edge
    1 | 2 << 2,  // bottom edge
    0 | 1 << 2,  // left edge
    2 | 1 << 2,  // right edge
    0 | 0 << 2,  // top-left corner
    0 | 2 << 2,  // bottom-left corner
    2 | 0 << 2,  // top-right corner
    2 | 2 << 2,  // bottom-right corner
};

int16_t versatz(uint8_t code, int16_t groesse) {
  return static_cast<int16_t>(code == 2 ? groesse - 1 : code);
}

// A frame running past the screen's edge `rand` is cut there, after the
// box with its start and extent.
void bis_rand(int16_t start, int16_t* anz, int16_t rand, const char* meldung, const char* namen) {
  if (start + *anz - 1 <= rand) return;
  anzerrvv(meldung, namen, 2, static_cast<int32_t>(start), static_cast<int32_t>(*anz));
  *anz = static_cast<int16_t>(rand - start + 1);
}

}  // namespace

void rahmen(int16_t typ, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
            int16_t vg, int16_t seite, int16_t ohne) {
  bs_init();
  const FarPtr blk = holspei_BS("rahmen");  // edge texts: at most C - 2 or R - 2 characters
  if (blk.is_null()) return;
  korrstart(&spalte, &zeile, &seite, "rahmen");
  const int16_t C = static_cast<int16_t>(vga.wSpalten), R = vga.bZeilen;
  if (ohne == OHNE_ANGABE) ohne = 0;
  if (asp == OHNE_ANGABE) asp = static_cast<int16_t>(C - (spalte - 1));
  if (azei == OHNE_ANGABE) azei = static_cast<int16_t>(R - (zeile - 1));

  if (asp < 2 || asp > C) {
    anzerrv(
        "Falsche Anzahlspalten in Funktion \"rahmen\" \n\n\n(Minimum 2 / Maximum "
        "Bildschirmbreite)",
        "asp", asp);
    asp = 2;
  }
  if (azei < 2 || azei > R) {
    anzerrv(
        "Falsche Anzahlzeilen in Funktion \"rahmen\"\n\n\n (Minimum 2 / Maximum "
        "Bildschirmhoehe)",
        "azei", azei);
    azei = 2;
  }
  bis_rand(spalte, &asp, C,
           "Falscher Wert [Startspalte + Anzahlspalten -1] Funktion \"rahmen\" \n\n\n(Minimum "
           "2 / Maximum Bildschirmbreite)",
           "Startspalte  | Anzahlspalten");
  bis_rand(zeile, &azei, R,
           "Falscher Wert [Startzeile + Anzahlzeilen -1] Funktion \"rahmen\" \n\n\n(Minimum 2 "
           "/ Maximum Bildschirmhoehe)",
           "Startzeile  | Anzahlzeilen");
  // The type is checked before the colours are made current: its box ends
  // in black on white, which would otherwise become the frame's colours.
  if (typ < 0 || typ > kMaxTyp) {
    anzerrvv("Falscher Rahmentyp in Funktion \"rahmen\"", "angegebener Typ  |  maximaler  Typ", 2,
             static_cast<int32_t>(typ), static_cast<int32_t>(kMaxTyp));
    typ = 0;
  }
  if (hg != OHNE_ANGABE) vga.bFarbeHg = static_cast<uint8_t>(hg);
  if (vg != OHNE_ANGABE) vga.bFarbeVg = static_cast<uint8_t>(vg);

  const char* zei = rahmenzei + typ * 6;
  for (uint8_t i = 0; i < 8; ++i) {
    if (ohne & (1 << i)) continue;
    // Edges of length 0 or less (a frame 2 wide or high) are not drawn.
    const int16_t laenge = static_cast<int16_t>(i < 2 ? asp - 2 : i < 4 ? azei - 2 : 1);
    if (laenge <= 0) continue;
    platform::far_fill(blk,
                       static_cast<uint8_t>(zei[i < 2   ? 0
                                                : i < 4 ? 1
                                                        : i - 2]),
                       static_cast<uint16_t>(laenge));
    blk.put8(static_cast<uint16_t>(laenge), 0);
    // A vertical edge is a window one column wide: one character per row.
    anzt(blk, static_cast<int16_t>(spalte + versatz(kLage[i] & 3, asp)),
         static_cast<int16_t>(zeile + versatz(kLage[i] >> 2, azei)),
         (i == 2 || i == 3) ? 1 : OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, seite,
         OHNE_ANGABE, OHNE_ANGABE);
  }
  speifrei(blk, "rahmen");
  scurs(spalte, static_cast<int16_t>(zeile + azei > R ? 1 : zeile + azei), seite);
}
