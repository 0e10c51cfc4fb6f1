// Messages and values: conversions, value output, message boxes, display
// streams and the German texts of DOS error codes.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// ---- conversions -----------------------------------------------------------
// The writing operations write into the caller's buffer; sizes with the
// terminator: byte_in_hex 3, byte_in_hex_leer_ohn_tend 3 (no terminator),
// byte_in_hex_leer 4, utiny00_in_dez 3, long_in_dez 12.
uint8_t hex_in_byte(platform::FarPtr text);
void byte_in_hex(platform::FarPtr puffer, uint8_t wert);
void byte_in_hex_leer_ohn_tend(platform::FarPtr puffer, uint8_t wert);
void byte_in_hex_leer(platform::FarPtr puffer, uint8_t wert);
constexpr uint16_t LONG_IN_DEZ_MAX = 12;
void long_in_dez(platform::FarPtr puffer, int32_t wert, uint8_t art);
void utiny00_in_dez(platform::FarPtr puffer, uint8_t wert);
// Pre: ziel has room for the result (textadd: behind ziel's own text).
void textadd(platform::FarPtr ziel, platform::FarPtr quelle);
void textkopie(platform::FarPtr ziel, platform::FarPtr quelle);
// Bounded variants for texts composed into a block of `platz` bytes: they
// write at most platz bytes, terminator included, cutting quelle (and a
// ziel without a terminator within platz); result: ziel's length afterwards.
uint16_t textkopie_max(platform::FarPtr ziel, platform::FarPtr quelle, uint16_t platz);
uint16_t textadd_max(platform::FarPtr ziel, platform::FarPtr quelle, uint16_t platz);
uint8_t bytecmpanz(platform::FarPtr feld1, platform::FarPtr feld2, uint16_t anz);
uint8_t textcmp(platform::FarPtr text, platform::FarPtr quelltext);
uint8_t textcmpgk(platform::FarPtr text, platform::FarPtr quelltext);
platform::FarPtr byteteilcmp(platform::FarPtr feld, platform::FarPtr teil, uint16_t anz);
platform::FarPtr textteilcmp(platform::FarPtr text, platform::FarPtr teil);
uint16_t textlaenge(platform::FarPtr text);
// The array ends with an entry that points to an empty text.
uint8_t textfeldanz(const platform::FarPtr* feld);
uint8_t asciiDez_in_long(platform::FarPtr text, uint32_t* wert);
// The caller releases the result with speifrei.
platform::FarPtr long_in_hex(int32_t wert, uint8_t minanz);

// ---- value output ----------------------------------------------------------
void anzv(int32_t wert, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
          int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags, uint8_t art);
void anzvx(int32_t wert, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
           int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags, uint8_t art);

// ---- message boxes ---------------------------------------------------------
void anzerrt(platform::FarPtr text);
void anzerrtz(platform::FarPtr text, platform::FarPtr zusatz);
void anzerrv(platform::FarPtr text, platform::FarPtr wertname, int32_t wert);
void anzerrt1(platform::FarPtr text);
void anzerrtz1(platform::FarPtr text, platform::FarPtr zusatz);
void anzerrv1(platform::FarPtr text, platform::FarPtr wertname, int32_t wert);
void anzerrvx1(platform::FarPtr text, platform::FarPtr wertname, int32_t wert);
void anzerrt2(platform::FarPtr text);
uint16_t anzt1(platform::FarPtr text);
uint16_t anztz1(platform::FarPtr text, platform::FarPtr zusatz);
uint16_t anzv1(platform::FarPtr text, platform::FarPtr wertname, int32_t wert);
void anzt2(platform::FarPtr text);

// ---- multi-value boxes: avar, then avar values of type int32_t -------------
// The count is an 8-bit number (higher bits are ignored); it is declared
// int because the parameter in front of "..." must have a promoted type.
void anzerrvv(platform::FarPtr text, platform::FarPtr wertnamen, int avar, ...);
void anzerrvv1(platform::FarPtr text, platform::FarPtr wertnamen, int avar, ...);
uint16_t anzvv1(platform::FarPtr text, platform::FarPtr wertnamen, int avar, ...);
void anzvv(int avar, ...);

// ---- display streams -------------------------------------------------------
struct __attribute__((packed)) ANZ_STREAM {
  uint8_t bStatus;       // bit 0 open; bit 1 scroll pending
  uint8_t bSpalte;       // write column, 0-based screen column
  uint8_t bZeile;        // write row, 0-based
  uint8_t bSpVon;        // window left column, 0-based
  uint8_t bZeiVon;       // window top row
  uint8_t bSpBis;        // window right column (inclusive)
  uint8_t bZeiBis;       // window bottom row (inclusive)
  uint8_t bZeilenAnz;    // rows of the window
  uint8_t bAttr;         // attribute on the stream's page
  uint8_t bAttrBli;      // attribute on the blink partner page
  uint8_t bSeite;        // page
  uint8_t bSeiteBli;     // blink partner page
  uint8_t bRollAnz;      // scrolls since opening (wraps)
  uint16_t wSprung;      // bytes from a window row's end to the next row's start
  uint16_t wBreite;      // window width in bytes
  uint32_t lFenster;     // seg:off of the window's top-left cell
  uint32_t lSchreib;     // seg:off of the write position
  uint16_t wBliAbstand;  // bytes from the page to its blink partner
};
static_assert(sizeof(ANZ_STREAM) == 27, "ANZ_STREAM layout");

constexpr uint8_t MAX_ANZ_STREAM = 6;
extern ANZ_STREAM sAnzStream[MAX_ANZ_STREAM];

uint8_t anzstreamstart(uint8_t spalte, uint8_t zeile, uint8_t spvon, uint8_t zeivon, uint8_t spbis,
                       uint8_t zeibis, uint8_t hg, uint8_t vg, uint8_t seite);
void anzstream(platform::FarPtr text, uint8_t nr);
void anzstreamfarbe(uint8_t nr, uint8_t hg, uint8_t vg);
void anzstreamende(uint8_t nr);
void anzstreamkomp(uint8_t spalte, uint8_t zeile, uint8_t spvon, uint8_t zeivon, uint8_t spbis,
                   uint8_t zeibis, uint8_t hg, uint8_t vg, uint8_t seite, platform::FarPtr text);
void murstream(platform::FarPtr text, ANZ_STREAM* stream);
void murrollo(ANZ_STREAM* stream);

// ---- DOS error texts -------------------------------------------------------
// A constant text; the caller neither changes nor releases it.
platform::FarPtr errorz1(uint16_t errcode);
