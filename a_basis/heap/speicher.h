// Heap monitor: the registry of named allocations over the guarded far heap
// on DOS memory blocks.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// ---- allocation registry ---------------------------------------------------
// One entry as it lies in the registry block; far pointers as segment in
// the high word, offset in the low word.
struct __attribute__((packed)) SPEI_EINTRAG {
  uint32_t pSpei;  // 0  the registered block
  uint32_t pName;  // 4  heap copy of the owner's name
};
static_assert(sizeof(SPEI_EINTRAG) == 8, "registry entry");

extern platform::FarPtr speiptr;  // the registry block, null while empty

// Returns 0x7FFFFFFF after a registration, 0x80000000 otherwise.
uint32_t speiueberwach(int8_t art, platform::FarPtr* zeiger, uint32_t groesse,
                       platform::FarPtr name);
// The blocks returned are released by their owner with speifrei (or aendspei
// with size 0) under a name; a request above 0xFFFF bytes needs gross = YES.
platform::FarPtr holspei(uint32_t groesse, platform::FarPtr name, uint8_t gross);
platform::FarPtr holspei_BS(platform::FarPtr name);
uint32_t anzspei_BS();
platform::FarPtr aendspei(platform::FarPtr block, uint32_t groesse, platform::FarPtr name,
                          uint8_t gross);
void speifrei(platform::FarPtr block, platform::FarPtr name);
void speireset();
void speiuebein();
void speiuebaus();
uint8_t speiuebmode();
void bsspeiuebein();
void bsspeiuebaus();
uint8_t bsspeiuebmode();
void menuspeiuebein();
void menuspeiuebaus();
uint8_t menuspeiuebmode();

// ---- guarded far heap (DOS memory blocks) ----------------------------------
extern uint8_t memtest;      // 0 no probing, 1 probe after each allocation, 2 after a refusal
extern uint32_t maxmemfrei;  // largest "largest free block" seen, bytes
extern uint32_t minmemfrei;  // smallest one seen, bytes (initially 0x7FFFFFFF)

platform::FarPtr farmalloc1(uint32_t groesse, platform::FarPtr name);
void farfree1(platform::FarPtr block, platform::FarPtr name);
platform::FarPtr farrealloc1(platform::FarPtr block, uint32_t groesse, platform::FarPtr name);
void dos_ram_error_anz(uint16_t fehler, platform::FarPtr name);
