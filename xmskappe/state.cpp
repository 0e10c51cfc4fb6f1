// The tool's records in one place; xmskappe_reset gives them their start
// value again (XMSKAPPE.EXE never calls it, and its link drops it).
#include "xmskappe/state.h"

#include <stdint.h>

#include "xmskappe/xms_info.h"
#include "xmskappe/xms_treiber.h"

// alignas: packed in the DOS data segment, not padded.
alignas(uint32_t) XMS_ZUSTAND sXms;
uint32_t lAdrXms;
uint32_t lRegEAx, lRegEDx;
uint16_t wRegAx, wRegBx, wRegDx;
uint8_t bErfolgXms;
alignas(1) char bAscii[10];

void xmskappe_reset() {
  sXms = XMS_ZUSTAND{};
  lAdrXms = 0;
  lRegEAx = lRegEDx = 0;
  wRegAx = wRegBx = wRegDx = 0;
  bErfolgXms = 0;
  for (auto& c : bAscii) c = 0;
}
