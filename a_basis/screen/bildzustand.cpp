// The video state display: framed boxes with what the library knows of
// the adapter and the text mode, drawn from a table in drawing order.
#include "a_basis/screen/bildschirm.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const char bTextBelTast[] = "beliebige Taste druecken";

namespace {

// A part of the display. Positions and sizes are codes over the geometry
// W = columns, H = W/2, c = (H-2)/3, d = (H-2)/2, h = 4 (VGA) or 5, and
// the box rows Y1 = 1, Y2 = h+1, Y3 = h+5, Y4 = h+10, Y5 = h+14.
struct Teil {
  uint8_t art;      // T_TEXT, T_WERT or T_RAHMEN
  uint8_t pos;      // column code << 5 | row code << 2 | rows below that row
  uint8_t groesse;  // asp code << 3 | azei code
  uint8_t farbe;    // background << 4 | foreground; FF = the current colours
  uint8_t inhalt;   // text number, value number or frame type
};

enum { T_TEXT, T_WERT, T_RAHMEN };
// Column codes: at the cursor, 1, 2, H+1, H+2, c or d right of the cursor.
enum { SP_CURS, SP_1, SP_2, SP_H1, SP_H2, SP_RC, SP_RD };
// Row codes: at the cursor, Y1..Y5, two rows above the cursor.
enum { ZE_CURS, ZE_Y1, ZE_Y2, ZE_Y3, ZE_Y4, ZE_Y5, ZE_R2 };
enum { A_W, A_W2, A_H, A_H2, A_C, A_D };  // asp: W, W-2, H, H-2, c, d
enum { Z_1, Z_4, Z_5, Z_HB };             // azei: 1, 4, 5, h
// Values: mode, page, 0, highest page, character height, columns, rows,
// colours, scan lines, page start, page length, character blocks 0 and 1.
enum {
  W_MODUS,
  W_SEITE,
  W_NULL,
  W_MAX,
  W_HOEHE,
  W_SPALTEN,
  W_ZEILEN,
  W_FARBEN,
  W_PUNKT,
  W_START,
  W_LAENGE,
  W_TAB0,
  W_TAB1,
  W_ANZ
};

#define POS(sp, ze, plus) static_cast<uint8_t>((sp) << 5 | (ze) << 2 | (plus))
#define CURS POS(SP_CURS, ZE_CURS, 0)
#define GR(a, z) static_cast<uint8_t>((a) << 3 | (z))

alignas(1) const Teil kTeile[] = {
    {T_RAHMEN, POS(SP_1, ZE_Y1, 0), GR(A_W, Z_HB), 0xFF, 7},
    {T_TEXT, POS(SP_2, ZE_Y2, 1), GR(A_W2, Z_1), 0x9F, 0},
    {T_WERT, POS(SP_2, ZE_Y2, 2), GR(A_W2, Z_1), 0x9F, W_MODUS},
    {T_RAHMEN, POS(SP_1, ZE_Y2, 0), GR(A_W, Z_4), 0xFF, 1},
    {T_TEXT, POS(SP_1, ZE_Y3, 0), GR(A_H, Z_5), 0x2F, 1},
    {T_RAHMEN, POS(SP_1, ZE_Y3, 0), GR(A_H, Z_5), 0x2F, 1},
    {T_TEXT, POS(SP_2, ZE_Y3, 1), GR(A_H2, Z_1), 0x2F, 2},
    {T_TEXT, CURS, GR(A_C, Z_1), 0x21, 3},
    {T_WERT, CURS, GR(A_C, Z_1), 0x21, W_SEITE},
    {T_TEXT, POS(SP_RC, ZE_R2, 0), GR(A_C, Z_1), 0x20, 4},
    {T_WERT, CURS, GR(A_C, Z_1), 0x20, W_NULL},
    {T_TEXT, POS(SP_RC, ZE_R2, 0), GR(A_C, Z_1), 0x2E, 5},
    {T_WERT, CURS, GR(A_C, Z_1), 0x2E, W_MAX},
    {T_TEXT, POS(SP_H1, ZE_Y3, 0), GR(A_H, Z_5), 0x1F, 1},
    {T_RAHMEN, POS(SP_H1, ZE_Y3, 0), GR(A_H, Z_5), 0x1F, 1},
    {T_TEXT, POS(SP_H2, ZE_Y3, 1), GR(A_H2, Z_1), 0x1F, 6},
    {T_TEXT, CURS, GR(A_C, Z_1), 0x1A, 7},
    {T_WERT, CURS, GR(A_C, Z_1), 0x1A, W_HOEHE},
    {T_TEXT, POS(SP_RC, ZE_R2, 0), GR(A_C, Z_1), 0x1B, 8},
    {T_WERT, CURS, GR(A_C, Z_1), 0x1B, W_SPALTEN},
    {T_TEXT, POS(SP_RC, ZE_R2, 0), GR(A_C, Z_1), 0x1E, 9},
    {T_WERT, CURS, GR(A_C, Z_1), 0x1E, W_ZEILEN},
    {T_RAHMEN, POS(SP_1, ZE_Y4, 0), GR(A_H, Z_4), 0xFD, 1},
    {T_TEXT, POS(SP_2, ZE_Y4, 1), GR(A_H2, Z_1), 0xFD, 10},
    {T_WERT, CURS, GR(A_H2, Z_1), 0xFD, W_FARBEN},
    {T_RAHMEN, POS(SP_H1, ZE_Y4, 0), GR(A_H, Z_4), 0xE1, 1},
    {T_TEXT, POS(SP_H2, ZE_Y4, 1), GR(A_H2, Z_1), 0xE1, 11},
    {T_WERT, CURS, GR(A_H2, Z_1), 0xE1, W_PUNKT},
    {T_RAHMEN, POS(SP_1, ZE_Y5, 0), GR(A_H, Z_5), 0xB1, 1},
    {T_TEXT, POS(SP_2, ZE_Y5, 1), GR(A_H2, Z_1), 0xB1, 12},
    {T_TEXT, CURS, GR(A_D, Z_1), 0xB1, 13},
    {T_WERT, CURS, GR(A_D, Z_1), 0xB1, W_START},
    {T_TEXT, POS(SP_RD, ZE_R2, 0), GR(A_D, Z_1), 0xB0, 14},
    {T_WERT, CURS, GR(A_D, Z_1), 0xB0, W_LAENGE},
    {T_RAHMEN, POS(SP_H1, ZE_Y5, 0), GR(A_H, Z_5), 0xDA, 1},
    {T_TEXT, POS(SP_H2, ZE_Y5, 1), GR(A_H2, Z_1), 0xDA, 15},
    {T_TEXT, CURS, GR(A_D, Z_1), 0xDA, 16},
    {T_WERT, CURS, GR(A_D, Z_1), 0xDA, W_TAB0},
    {T_TEXT, POS(SP_RD, ZE_R2, 0), GR(A_D, Z_1), 0xDB, 17},
    {T_WERT, CURS, GR(A_D, Z_1), 0xDB, W_TAB1},
};

// The texts by number, each as its long form and its short form for
// screens below 80 columns (empty: the same as the long one).
alignas(1) const char kTexte[] =
    "aktueller Videomodus\0\0"
    "\0\0"
    "Bilschirmseite\0\0"
    "aktuell\0akt.\0"
    "minimal\0min.\0"
    "maximal\0max.\0"
    "Z e i c h e n\0\0"
    "Hoehe\0Hoe.\0"
    "Spalten\0Sp.\0"
    "Zeilen\0Zei.\0"
    "Anzahl Farben\0\0"
    "Anzahl Punktzeilen\0\0"
    "R A M \0\0"
    "Start\0\0"
    "Laenge\0\0"
    "Zeichentabelle bei Attribut\0Zeichentab.Attrib.\0"
    "Bit3=0\0\0"
    "Bit3=1\0";

const char* text_nr(uint8_t nr, bool kurz) {
  const char* t = kTexte;
  for (uint16_t i = 0; i < 2u * nr; ++i) t += platform::far_strlen(t) + 1;
  const char* k = t + platform::far_strlen(t) + 1;
  return kurz && *k ? k : t;
}

}  // namespace

void bildzustandanzeige() {
  bs_init();
  const uint8_t blink = besy.bBlinkModus;
  blinkaus();
  cls(OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  const int16_t W = static_cast<int16_t>(vga.wSpalten), H = static_cast<int16_t>(W / 2);
  const int16_t c = static_cast<int16_t>((H - 2) / 3), d = static_cast<int16_t>((H - 2) / 2);
  const int16_t h = vga.bVgaDa == 1 ? 4 : 5;
  const bool kurz = W < 80;
  static const uint16_t kPunkt[4] = {200, 350, 400, 480};
  const int32_t wert[W_ANZ] = {
      vga.bModus,       vga.bAktSeite,     0,
      vga.bMaxSeite,    vga.wZeichenHoehe, vga.wSpalten,
      vga.bZeilen,      vga.wFarbenAnz,    kPunkt[vga.bPunktZeilen < 3 ? vga.bPunktZeilen : 3],
      vga.wSeitenStart, vga.wSeitenLaenge, vga.bZeichenTab0,
      vga.bZeichenTab1};
  if (vga.bVgaDa == 1) {
    anzt("Sie sind stolzer Besitzer einer\n V  G  A  -  K a r t e", 2, 2,
         static_cast<int16_t>(W - 2), 2, 10, 0, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  } else {
    anzt(kurz ? "Sie besitzen keine  V G A - Karte VORSICHT !!! keine Garantie bei Benutzung "
                "dieses Programmes"
              : "Sie besitzen keine  V G A - Karte\nV O R S I C H T   ! ! !\n  keine Garantie "
                "bei Benutzung dieses Programmes",
         2, 2, static_cast<int16_t>(W - 2), 3, 4, 15, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  }
  const int16_t spalten[7] = {OHNE_ANGABE,
                              1,
                              2,
                              static_cast<int16_t>(H + 1),
                              static_cast<int16_t>(H + 2),
                              static_cast<int16_t>(0x2000 + c),
                              static_cast<int16_t>(0x2000 + d)};
  const int16_t zeilen[7] = {OHNE_ANGABE,
                             1,
                             static_cast<int16_t>(h + 1),
                             static_cast<int16_t>(h + 5),
                             static_cast<int16_t>(h + 10),
                             static_cast<int16_t>(h + 14),
                             -2};
  const int16_t breiten[6] = {W, static_cast<int16_t>(W - 2), H, static_cast<int16_t>(H - 2), c, d};
  const int16_t hoehen[4] = {1, 4, 5, h};
  for (const Teil& t : kTeile) {
    const uint8_t zc = (t.pos >> 2) & 7;
    int16_t sp = spalten[t.pos >> 5], ze = zeilen[zc];
    if (zc != ZE_CURS && zc != ZE_R2) ze = static_cast<int16_t>(ze + (t.pos & 3));
    const int16_t asp = breiten[t.groesse >> 3], azei = hoehen[t.groesse & 7];
    const int16_t hg = t.farbe == 0xFF ? OHNE_ANGABE : t.farbe >> 4;
    const int16_t vg = t.farbe == 0xFF ? OHNE_ANGABE : t.farbe & 15;
    switch (t.art) {
      case T_TEXT:
        anzt(text_nr(t.inhalt, kurz), sp, ze, asp, azei, hg, vg, OHNE_ANGABE, OHNE_ANGABE,
             OHNE_ANGABE);
        break;
      case T_WERT:
        anzv(wert[t.inhalt], sp, ze, asp, azei, hg, vg, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, 0);
        break;
      default: rahmen(t.inhalt, sp, ze, asp, azei, hg, vg, OHNE_ANGABE, OHNE_ANGABE);
    }
  }
  anzt(bTextBelTast, 1, vga.bZeilen, W, OHNE_ANGABE, 10, 0, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  cursaus(OHNE_ANGABE);
  getch1();
  cls(0, 15, OHNE_ANGABE);
  besy.bBlinkModus = blink;
}
