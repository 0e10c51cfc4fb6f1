// Number and text conversions (stub bodies; being written).
#include "a_basis/a_basis.h"

using platform::FarPtr;

uint8_t hex_in_byte(FarPtr) { return 0; }
void byte_in_hex(FarPtr, uint8_t) {}
void byte_in_hex_leer_ohn_tend(FarPtr, uint8_t) {}
void byte_in_hex_leer(FarPtr, uint8_t) {}
void long_in_dez(FarPtr, int32_t, uint8_t) {}
void utiny00_in_dez(FarPtr, uint8_t) {}
void textadd(FarPtr, FarPtr) {}
void textkopie(FarPtr, FarPtr) {}
uint8_t bytecmpanz(FarPtr, FarPtr, uint16_t) { return 0; }
uint8_t textcmp(FarPtr, FarPtr) { return 0; }
uint8_t textcmpgk(FarPtr, FarPtr) { return 0; }
FarPtr byteteilcmp(FarPtr, FarPtr, uint16_t) { return FarPtr(); }
FarPtr textteilcmp(FarPtr, FarPtr) { return FarPtr(); }
uint16_t textlaenge(FarPtr) { return 0; }
uint8_t textfeldanz(const FarPtr*) { return 0; }
uint8_t asciiDez_in_long(FarPtr, uint32_t*) { return 0; }
FarPtr long_in_hex(int32_t, uint8_t) { return FarPtr(); }
