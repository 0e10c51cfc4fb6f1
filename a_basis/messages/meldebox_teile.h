// The pieces the message boxes are built from, shared by the single-value
// and the multi-value boxes: the three box families with their windows and
// colours, and the frame of a page box.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// Families: page boxes on the highest page, error and note boxes with a
// digit in the centred window of the working page.
enum : uint8_t { BOX_SEITE = 0, BOX_FEHLER = 1, BOX_NOTIZ = 2 };
// Parts of a box: the text window, the row of the second text or value
// name, the three value rows, the prompt row.
enum : uint8_t { TEIL_TEXT = 0, TEIL_ZWEIT = 1, TEIL_WERT = 2, TEIL_PROMPT = 3 };

// Colour pair of a part as background * 16 + foreground.
uint8_t box_farben(uint8_t art, uint8_t teil);
// Draws `text` in the window of part `teil` of family `art` with one anzt
// call (display flags 1: a text too long is cut silently), in the pair
// `farben`.
void box_teil(uint8_t art, uint8_t teil, platform::FarPtr text, uint8_t farben);
inline void box_teil(uint8_t art, uint8_t teil, platform::FarPtr text) {
  box_teil(art, teil, text, box_farben(art, teil));
}

// Page box frame. Anfang: remembers the working page, initialises,
// switches blink mode off and shows the highest page; returns the
// remembered page. Ende: clears that page black/white and shows the
// remembered page again. `name` is the box's own name for the page checks.
int16_t seitenbox_anfang(platform::FarPtr name);
void seitenbox_ende(int16_t seite, platform::FarPtr name);
