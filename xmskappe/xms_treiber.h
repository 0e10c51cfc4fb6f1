// The tool's whole contact with the resident XMS driver: detection, entry
// address and six driver calls. Each call loads the registers, calls the
// driver and copies the results into the records below; none of them judges
// the driver's success flag except for bErfolgXms, which the run flow needs
// to lock and free only handles that an allocation really returned.
#pragma once

#include <stdint.h>

struct XMS_ZUSTAND {
  uint32_t lBlock3;    // largest free block, KB (88h EAX)
  uint32_t lGesamt3;   // total free, KB (88h EDX)
  uint32_t lUebrig;    // target: KB that stay free for Windows
  uint16_t wBlock2;    // largest free block, KB (08h AX)
  uint16_t wGesamt2;   // total free, KB (08h DX)
  uint16_t wVersion;   // XMS version, BCD (00h AX)
  uint16_t wRevision;  // driver revision, BCD (00h BX)
  uint8_t bFehler2;    // BL of the last 08h
  uint8_t bFehler3;    // BL of the last 88h, 89h, 0Ch or 0Ah
};

extern XMS_ZUSTAND sXms;
extern uint32_t lAdrXms;  // driver entry: segment high word, offset low word

// Register copies: what the last call left.
extern uint32_t lRegEAx, lRegEDx;
extern uint16_t wRegAx, wRegBx, wRegDx;

// AX of the last allocation, lock or free was 1 (the driver's success flag).
extern uint8_t bErfolgXms;

// INT 2Fh AX=4300h through the captured vector: 1 when a driver answers 80h.
uint8_t xms_da();
// INT 2Fh AX=4310h for the entry address, then function 00h (version).
void holadr_xms();

void holinfo_xms2();                      // 08h
void holinfo_xms3();                      // 88h
uint16_t holspei_xms3(uint32_t groesse);  // 89h, KB; the handle (DX)
uint16_t sperrspei_xms(uint16_t handle);  // 0Ch; DX
uint16_t speifrei_xms(uint16_t handle);   // 0Ah; DX
