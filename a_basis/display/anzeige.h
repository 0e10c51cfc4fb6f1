// Text display: anzt, the layout of its texts, and frames.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// Display flags of anzt.
constexpr int16_t ANZ_SCHNEIDEN = 1;    // cut a window overflow silently
constexpr int16_t ANZ_LINKS = 4;        // lines left-aligned
constexpr int16_t ANZ_FENSTER = 0x400;  // window without centring, cleared first

// Layout bits (zentr).
constexpr uint16_t ZENTR_SP = 1, ZENTR_ZEI = 2, ZENTR_TEXTBREITE = 4, ZENTR_LINKS = 8,
                   ZENTR_FENSTER = 16;

void anzt(platform::FarPtr text, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei,
          int16_t hg, int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags);
// anzt on the working page with the blink rules, in the colours
// background * 16 + foreground: the short call of the library's own screens.
void anzt_fenster(platform::FarPtr text, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei,
                  uint8_t farben, int16_t flags);

// Pre: puffer holds (azei + 1) * columns + 1 bytes; a holspei_BS block always
// suffices: arguments out of range are brought into range first, so at most
// (rows + 1) * columns + 1 bytes are written.
uint16_t textzentrier(platform::FarPtr puffer, platform::FarPtr text, int16_t spalte, int16_t asp,
                      int16_t azei, uint16_t zentr);
// textzentrier that also gives the bytes laid out in front of the
// terminator (*laenge), which murprint then need not count again.
uint16_t textzentrier_n(platform::FarPtr puffer, platform::FarPtr text, int16_t spalte, int16_t asp,
                        int16_t azei, uint16_t zentr, uint16_t* laenge);
// How many bytes from a text's offset `off` the layout looks at for its
// terminator: what (azei + 1) rows of `spalten` bytes and a "\n" each can
// take, but no byte past the end of the segment. A terminator found there
// lets the layout take the fast path; a text without one in reach, also
// one that would cross the segment end, takes the general path.
uint16_t layout_reichweite(uint16_t off, int16_t azei, int16_t spalten);
void spzentrier(platform::FarPtr* puffer, platform::FarPtr* text, int16_t asp, uint8_t anz,
                uint16_t zentr);
uint16_t asplaenge(platform::FarPtr text);
int32_t addbiszeimax(int16_t* zeile, uint8_t anz, uint8_t hoehe);

// Ten frame types of six characters: horizontal, vertical, top-left,
// bottom-left, top-right, bottom-right.
extern const char rahmenzei[];
void rahmen(int16_t typ, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
            int16_t vg, int16_t seite, int16_t ohne);

// ---- diagnostic view of a text that does not fit ---------------------------
// 1 while anztdebug runs: an overflow inside the view only reports itself.
extern uint8_t bDebugAktiv;
// Origins of the view: anzt without window, with columns only, with window.
constexpr uint8_t DEBUG_OHNE_FENSTER = 1, DEBUG_SPALTEN = 2, DEBUG_FENSTER = 3, DEBUG_SONDER = 4;
// Shows the failed call's arguments, layout bits and text samples on the
// highest page and offers the text, the laid-out text and the failed page
// until Esc; the page displayed before is displayed again, the failed
// output's page is left as it was. spalte and zeile count from 0.
void anztdebug(platform::FarPtr text, platform::FarPtr puffer, int16_t spalte, int16_t zeile,
               int16_t asp, int16_t azei, int16_t hg, int16_t vg, int16_t seite, int16_t blinkkontr,
               int16_t flags, uint16_t zentr, uint8_t herkunft);
// Draws the view's choices below the cursor; returns 1.
uint8_t anztdebugauswahl();
// A title and as much of a text as fits, line breaks shown as 0xB2, on a
// page of its own until a key.
void anzdebugsicher(platform::FarPtr text, platform::FarPtr titel, int16_t hg, int16_t vg,
                    int16_t seite);
