// Menus: items with a selection character (drawn in a highlight colour
// inside the item text), vertical and horizontal framed menus, and the list
// of open menus that ties each menu to the functions of its items.
//
// A menu table is an array of pairs of texts: item text, selection text (one
// character of the item text); it ends with the pair of an empty text and
// the menu's name. The place of that name pointer is the menu's identity.
// A function table holds one function per item, in item order, and then a
// null pointer.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// An item function: non-zero when it has dealt with the key. The monitor
// switches (speiuebmode and its sisters) have this form.
typedef uint8_t (*MENU_FKT)();

// Kinds of menubearb.
constexpr uint8_t MAUF = 0x50;    // open the menu
constexpr uint8_t MZU = 0x51;     // close the menu
constexpr uint8_t MTEST = 0x52;   // a key against the open menu's selection characters
constexpr uint8_t MRESET = 0x5F;  // end of menu handling: release the open-menu list

// Row value: the bottom frame line on the last screen row.
constexpr int16_t MENUE_UNTEN = 0x4000;

// One open menu as it lies in the open-menu block; far pointers as 32-bit
// values (platform::near_to_value).
struct __attribute__((packed)) MENU_OFFEN {
  uint32_t pKenn;  // 0  the menu's identity: the place of its name pointer
  uint32_t pMenu;  // 4  the menu table
  uint32_t pFkt;   // 8  the function table
};
static_assert(sizeof(MENU_OFFEN) == 12, "MENU_OFFEN layout");

// Exactly bMenuAnz entries; null while no menu is open. Obtained and grown
// under "menubearb - MAUF", shrunk under "menubearb - MZU", released under
// "menubearb - MRESET".
extern platform::FarPtr sMenuOffen;
extern uint8_t bMenuAnz;

void menupkthilf1(platform::FarPtr meldung, platform::FarPtr zeichen, platform::FarPtr text);
// Draws the item at the cursor of `seite` and leaves the cursor behind it.
void menupkt(platform::FarPtr text, platform::FarPtr zeichen, int16_t vgwahl, int16_t seite);
void menusenk(const platform::FarPtr* menu, int16_t spalte, int16_t zeile, int16_t asp,
              uint8_t abstand, int16_t hg, int16_t vg, int16_t vgwahl, int16_t vgrahmen,
              int16_t typ, int16_t seite);
void menuwag(const platform::FarPtr* menu, int16_t spalte, int16_t zeile, int16_t asp,
             uint8_t abstand, int16_t hg, int16_t vg, int16_t vgwahl, int16_t vgrahmen, int16_t typ,
             int16_t seite);
// MTEST: 0 when an item function dealt with the key, otherwise `taste`;
// MAUF, MZU, MRESET: 0; a misuse: `taste`.
uint16_t menubearb(const platform::FarPtr* menu, const MENU_FKT* fkttab, uint8_t art,
                   uint16_t taste);
