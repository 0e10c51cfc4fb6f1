// Number conversions: hexadecimal and decimal texts from numbers and a
// number from decimal text. 32-bit arithmetic only (the DOS build has no
// helpers for 64 bits); the decimal digits come from repeated subtraction
// of the place values, without division.
#include "a_basis/messages/meldung.h"

#include "a_basis/heap/speicher.h"

using platform::FarPtr;

namespace {

// Upper-case digit of a nibble.
uint8_t hexziffer(uint8_t nibble) {
  nibble &= 15;
  return static_cast<uint8_t>(nibble + (nibble < 10 ? 0x30 : 0x37));
}

// The two digits of a byte, high nibble first.
void zwei_hexziffern(FarPtr puffer, uint8_t wert) {
  puffer.put8(0, hexziffer(static_cast<uint8_t>(wert >> 4)));
  puffer.put8(1, hexziffer(wert));
}

// Value of one byte as the hexadecimal reader sees it; no byte is refused.
uint8_t hexwert(uint8_t c) {
  if (c <= 0x39) return static_cast<uint8_t>(c - 0x30);
  if (c <= 0x60) return static_cast<uint8_t>(c - 0x37);
  return static_cast<uint8_t>(c - 0x57);
}

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
// Place values 10^9 .. 10^0.
alignas(uint32_t) const uint32_t kStellenwert[10] = {
    1000000000u, 100000000u, 10000000u, 1000000u, 100000u, 10000u, 1000u, 100u, 10u, 1u};

}  // namespace

// An empty text has no second byte: its terminator counts for both.
uint8_t hex_in_byte(FarPtr text) {
  const uint8_t hoch = text.get8(0);
  const uint8_t tief = hoch != 0 ? text.get8(1) : 0;
  return static_cast<uint8_t>((hexwert(hoch) << 4) | hexwert(tief));
}

void byte_in_hex(FarPtr puffer, uint8_t wert) {
  zwei_hexziffern(puffer, wert);
  puffer.put8(2, 0);
}

void byte_in_hex_leer_ohn_tend(FarPtr puffer, uint8_t wert) {
  zwei_hexziffern(puffer, wert);
  puffer.put8(2, ' ');
}

void byte_in_hex_leer(FarPtr puffer, uint8_t wert) {
  byte_in_hex_leer_ohn_tend(puffer, wert);
  puffer.put8(3, 0);
}

// Pre: puffer holds LONG_IN_DEZ_MAX (12) bytes. Every art stays within them:
// each of the ten places writes at most one byte, and only one of the leading
// fill (value not negative, width above 10) and the minus sign is written.
void long_in_dez(FarPtr puffer, int32_t wert, uint8_t art) {
  uint8_t breite = art & 0x7F;
  uint8_t fuell = (art & 0x80) != 0 ? '0' : ' ';
  uint32_t rest = static_cast<uint32_t>(wert);
  bool minus = wert < 0;
  uint16_t n = 0;
  if (minus) {
    rest = 0u - rest;  // the magnitude; -2147483648 gives 2^31
    fuell = ' ';
    if (breite > 0) --breite;
  } else if (breite > 10) {
    puffer.put8(n++, fuell);
    breite = 10;
  }
  bool ziffern = false;
  for (uint8_t i = 0; i < 10; ++i) {
    uint8_t stelle = static_cast<uint8_t>(10 - i);  // 10 for 10^9 ... 1 for 10^0
    uint8_t ziffer = '0';
    while (rest >= kStellenwert[i]) {
      rest -= kStellenwert[i];
      ++ziffer;
    }
    if (!ziffern && ziffer == '0' && stelle > 1) {
      if (stelle <= breite) puffer.put8(n++, fuell);
      continue;
    }
    if (!ziffern && minus) puffer.put8(n++, '-');
    ziffern = true;
    puffer.put8(n++, ziffer);
  }
  puffer.put8(n, 0);
}

void utiny00_in_dez(FarPtr puffer, uint8_t wert) {
  while (wert >= 100) wert = static_cast<uint8_t>(wert - 100);
  uint8_t zehner = '0';
  while (wert >= 10) {
    wert = static_cast<uint8_t>(wert - 10);
    ++zehner;
  }
  puffer.put8(0, zehner);
  puffer.put8(1, static_cast<uint8_t>('0' + wert));
  puffer.put8(2, 0);
}

// Bytes are not tested: each adds (code - 48) times its place factor, and
// the sum wraps modulo 2^32 (unsigned arithmetic wraps by definition).
uint8_t asciiDez_in_long(FarPtr text, uint32_t* wert) {
  uint16_t laenge = textlaenge(text);
  if (laenge > 10) return 0;
  uint32_t summe = 0, faktor = 1;
  while (laenge > 0) {
    --laenge;
    summe += (static_cast<uint32_t>(text.get8(laenge)) - 48u) * faktor;
    faktor *= 10u;
  }
  *wert = summe;
  return 1;
}

// "0x" and at least minanz digits; the block (16 bytes, at most 11 used)
// belongs to the caller, who releases it with speifrei.
FarPtr long_in_hex(int32_t wert, uint8_t minanz) {
  if (minanz > 8) {
    anzerrv1("Funktion \"long_in_hex\" meldet: wert 1-8 zulaessig", "minanz", minanz);
    minanz = 8;
  }
  FarPtr block = holspei(16, "long_in_hex", 0);
  if (block.is_null()) return block;
  block.put8(0, '0');
  block.put8(1, 'x');
  uint16_t n = 2;
  uint32_t v = static_cast<uint32_t>(wert);
  for (uint8_t p = 8; p-- > 0;) {
    uint8_t ziffer = static_cast<uint8_t>(v >> 28);
    v <<= 4;
    // The units digit is always written, so 0 with minanz 0 reads "0x0".
    if (ziffer != 0 || p < minanz || n > 2 || p == 0) block.put8(n++, hexziffer(ziffer));
  }
  block.put8(n, 0);
  return block;
}
