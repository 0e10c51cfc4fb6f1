// Helpers shared by the files of the text screen and the library parts that
// write its pages (display, streams); not for the tool.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// init_dprint when the library is not yet initialised.
void bs_init();
// Distance from a page to its blink partner: (vga.bMaxSeite + 1) / 2.
uint8_t bs_halb();
// Blink partner of page p: p + half below half, else p - half.
uint8_t bs_partner(uint8_t p);
// Start of page p in the video buffer. Pre: p <= vga.bMaxSeite.
platform::FarPtr bs_seite(uint8_t p);
// murprint of the first `laenge` bytes of `text`, whose length its caller
// knows (anzt: the layout's count). Pre: no zero byte among them.
void murprint_n(platform::FarPtr text, uint16_t laenge, uint16_t spalte, uint16_t zeile,
                uint16_t breite, uint16_t attribut, int16_t seite);
// Cells of one screen, vga.bZeilen * vga.wSpalten.
uint16_t bs_zellen();
// INT 10h through the vector captured at initialisation (the cursor
// services AH=01h..03h) with AX, BX, CX, DX; returns CX.
uint16_t bs_int10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);
