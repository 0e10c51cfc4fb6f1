// Text display: anzt, the layout of its texts, and frames.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// Display flags of anzt.
constexpr int16_t ANZ_SCHNEIDEN = 1;      // cut a window overflow silently
constexpr int16_t ANZ_LINKS = 4;          // lines left-aligned
constexpr int16_t ANZ_FENSTER = 0x400;    // window without centring, cleared first

// Layout bits (zentr).
constexpr uint16_t ZENTR_SP = 1, ZENTR_ZEI = 2, ZENTR_TEXTBREITE = 4, ZENTR_LINKS = 8,
                   ZENTR_FENSTER = 16;

void anzt(platform::FarPtr text, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei,
          int16_t hg, int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags);

// Pre: puffer holds (azei + 1) * columns + 1 bytes; a holspei_BS block always
// suffices: arguments out of range are brought into range first, so at most
// (rows + 1) * columns + 1 bytes are written.
uint16_t textzentrier(platform::FarPtr puffer, platform::FarPtr text, int16_t spalte, int16_t asp,
                      int16_t azei, uint16_t zentr);
void spzentrier(platform::FarPtr* puffer, platform::FarPtr* text, int16_t asp, uint8_t anz,
                uint16_t zentr);
uint16_t asplaenge(platform::FarPtr text);
int32_t addbiszeimax(int16_t* zeile, uint8_t anz, uint8_t hoehe);

// Ten frame types of six characters: horizontal, vertical, top-left,
// bottom-left, top-right, bottom-right.
extern const char rahmenzei[];
void rahmen(int16_t typ, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
            int16_t vg, int16_t seite, int16_t ohne);
