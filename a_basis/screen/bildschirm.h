// Text screen: the screen state records, their checks, direct output into
// video memory, the cursor records, the screen save stack, video modes,
// pages and blink mode, and the video state display.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// ---- records ---------------------------------------------------------------

// The screen state. The first 64 bytes are the functionality/state block
// that the VGA BIOS writes for INT 10h AH=1Bh BX=0 (getvideokomp passes the
// record itself); the library's own fields follow.
struct __attribute__((packed)) VGA_ZUSTAND {
  uint8_t res00[4];            // 00h  static functionality table pointer
  uint8_t bModus;              // 04h  current video mode
  uint16_t wSpalten;           // 05h  columns
  uint16_t wSeitenLaenge;      // 07h  bytes per page (regen buffer length)
  uint16_t wSeitenStart;       // 09h  offset of the displayed page
  uint8_t res0B[0x1D - 0x0B];  // 0Bh  cursor positions of the 8 pages
  uint8_t bAktSeite;           // 1Dh  displayed page
  uint8_t res1E[0x22 - 0x1E];  // 1Eh  CRTC port, mode registers
  uint8_t bZeilen;             // 22h  rows
  uint16_t wZeichenHoehe;      // 23h  scan lines per character
  uint8_t res25[2];            // 25h  display combination codes
  uint16_t wFarbenAnz;         // 27h  colours of the mode
  uint8_t bMaxSeite;           // 29h  BIOS: page count; then the highest usable page
  uint8_t bPunktZeilen;        // 2Ah  scan lines code: 0=200 1=350 2=400 else 480
  uint8_t bZeichenTab0;        // 2Bh  character block for attribute bit 3 = 0
  uint8_t bZeichenTab1;        // 2Ch  character block for attribute bit 3 = 1
  uint8_t res2D[0x40 - 0x2D];  // 2Dh  rest of the BIOS block
  // the library's fields
  uint8_t bLaengeKorr40;  // 40h  addend of the fallback page length, other modes
  uint8_t bLaengeKorr80;  // 41h  addend of the fallback page length, modes 2, 3, 7
  uint8_t bVgaDa;         // 42h  1 = AH=1Bh answered
  uint8_t bFarbeHg;       // 43h  current background
  uint8_t bFarbeVg;       // 44h  current foreground
  uint8_t bFarbeRahmen;   // 45h  border colour
  uint8_t bArbeitsSeite;  // 46h  working page (lower page of a pair in blink mode)
  uint8_t bBlinkSeite;    // 47h  upper partner of the working page in blink mode
  uint8_t bBsPushAnz;     // 48h  screens on the save stack
  uint8_t bInitDprint;    // 49h  1 once init_dprint has run
  uint8_t bMaus;          // 4Ah  bit 0: hide the mouse around direct writes
};
static_assert(sizeof(VGA_ZUSTAND) == 0x4B, "vga: 64-byte BIOS block + 11 bytes");

struct __attribute__((packed)) BESY_ZUSTAND {
  uint8_t bBlinkModus;  // 1 = blink mode (page pairs)
  uint8_t bMenuPunkte;  // items of the menu last opened with MAUF
  uint16_t
      wDebugFlags;     // bit 0 step mode of anzt; bit 1 heap refusal; bit 3 monitor out of service
  uint16_t wSchalter;  // bit 0 monitor running; bit 2 new video mode requested; bits 3-5 monitor
                       // switches; bit 8 fast clock
  uint16_t wNeuVideo;  // requested mode code, 0 = none
  uint8_t bEingAktiv;  // bit 1 while a numeric input field runs
};
static_assert(sizeof(BESY_ZUSTAND) == 9, "besy layout");

struct __attribute__((packed)) BASIS_ZUSTAND {
  uint8_t bStreamAnz;  // open display streams
  uint16_t wSpeiAnz;   // entries of the allocation registry
};
static_assert(sizeof(BASIS_ZUSTAND) == 3, "basis layout");

extern VGA_ZUSTAND vga;
extern BESY_ZUSTAND besy;
extern BASIS_ZUSTAND basis;

constexpr int16_t MAX_SPALTEN_BS = 80;
constexpr uint8_t MAX_SEITEN = 8;  // entries of bCurspos

extern uint16_t wBsOffset;   // offset of the video buffer, always 0
extern uint16_t wBsSegment;  // 0xB000 monochrome, else 0xB800
// Per page: cursor column, row (1-based), shape byte (start line, bit 5 = off).
extern uint8_t bCurspos[MAX_SEITEN][3];
extern uint8_t bCendNachIni;  // cursor end line found at initialisation

// ---- state and checks ------------------------------------------------------
void init_dprint();
void reset_dprint();
uint16_t farbe(int16_t hg, int16_t vg);
void farbebli(int16_t* hg, int16_t* vg);
void setfarbe_hg();
void setblinken_hg();
void setrahmen(int16_t rahmenfarbe);
void getvideomode(uint16_t* modus, uint16_t* spalten, uint16_t* seite);
void getvideokomp(platform::FarPtr puffer);
void kontseite(int16_t* seite, platform::FarPtr name);
void kontseiteohnebli(int16_t* seite, platform::FarPtr name);
void korrstart(int16_t* spalte, int16_t* zeile, int16_t* seite, platform::FarPtr name);
void korrstartohnebli(int16_t* spalte, int16_t* zeile, int16_t* seite, platform::FarPtr name);
uint8_t nopnop();

// ---- character output and scrolling ----------------------------------------
// Pre: the block lies inside the page (spalte + breite <= columns); 0-based.
void murprint(platform::FarPtr text, uint16_t spalte, uint16_t zeile, uint16_t breite,
              uint16_t attribut, int16_t seite);
void lchar(int16_t spalte, int16_t zeile, uint8_t* zeichen, uint8_t* attribut, int16_t seite);
void cls(int16_t hg, int16_t vg, int16_t seite);
void roll(int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, uint8_t richtung, uint8_t rund,
          int16_t seite, uint8_t attribut);

// ---- cursor ----------------------------------------------------------------
void curs_ini();
void scurs(int16_t spalte, int16_t zeile, int16_t seite);
void lcurs(int16_t* spalte, int16_t* zeile, int16_t seite);
void sgrcurs(int16_t start, int16_t ende);
void lgrcurs(int16_t* start, int16_t* ende, int16_t seite);
void scursgross(int16_t seite);
void scursklein(int16_t seite);
void cursein(int16_t seite);
void cursaus(int16_t seite);
uint8_t lcursein(int16_t seite);

// ---- screen save stack -----------------------------------------------------
constexpr uint8_t BSPUSH = 0x60, BSPOP = 0x61, BSRESET = 0x6F;
constexpr uint8_t MAX_BSPUSH = 16;
extern platform::FarPtr sBsStapel[MAX_BSPUSH];
void bs(uint8_t art, int16_t seite);

// ---- video modes, pages, blink mode ----------------------------------------
void setvideomode(uint16_t modus, int16_t anzeige);
void Set_Int00h(uint16_t modus);
void Set_Int11h(uint16_t schrift);
void setbsseite(int16_t seite, platform::FarPtr name, uint8_t neu);
void setbsseiteohnebli(int16_t seite, platform::FarPtr name, uint8_t neu);
uint8_t blinkein();
uint8_t blinkaus();
uint8_t blinkmodesetzen();
void blinken();
uint8_t bs_stell_50_zeilen();
uint8_t bs_stell_25_zeilen();
uint8_t bs_stell_28_zeilen();
void testneuvideo();

// ---- video state display ---------------------------------------------------
extern const char bTextBelTast[];  // "beliebige Taste druecken"
void bildzustandanzeige();
