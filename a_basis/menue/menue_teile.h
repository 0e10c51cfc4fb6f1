// The menus' shared parts: the table walk, the colour defaults, the cursor
// kept visible while drawing.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// What the walk of a menu table finds.
struct MenueMass {
  uint16_t n;                    // items (the walk counts past 255)
  uint16_t m;                    // length of the longest item text
  platform::FarPtr laengster;    // that text (the first of equal lengths)
  uint32_t summe;                // the item text lengths summed
  platform::FarPtr name;         // the menu's name
  uint16_t k;                    // its length
  const platform::FarPtr* kenn;  // the place of the name pointer: the identity
};

// A null table counts as an empty one without a name.
const platform::FarPtr* menue_tabelle(const platform::FarPtr* menu);
void menue_messen(const platform::FarPtr* menu, MenueMass* mass);

// Colours of both menus: hg and vg not given = the current colours (taken
// now: a box before the drawing leaves its own), a given vg becomes the
// current one; vgwahl not given = 4, vgrahmen = vg, typ = 0.
void menue_farben(int16_t* hg, int16_t* vg, int16_t* vgwahl, int16_t* vgrahmen, int16_t* typ);

// The start of both menus: the bottom row for MENUE_UNTEN, the position
// check under `name`, and the cursor of the page switched on; the result
// says whether it was visible before (for menue_ende).
uint8_t menue_anfang(int16_t* spalte, int16_t* zeile, int16_t* seite, int32_t hoehe,
                     const char* name);
void menue_ende(uint8_t sichtbar, int16_t seite);

// The interior of a frame filled with blanks (nothing for an empty one),
// the frame, and the name on its top line.
void menue_kasten(const MenueMass& mass, int16_t spalte, int16_t zeile, int16_t asp, int16_t hoehe,
                  int16_t hg, int16_t vg, int16_t vgrahmen, int16_t typ, int16_t seite);
