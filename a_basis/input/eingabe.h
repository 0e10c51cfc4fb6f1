// Text and number input: the line editor in a field of the screen, its help
// screen, and the framed boxes that ask for a decimal or hexadecimal number
// within limits.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// The library's input buffer: the number boxes compose their range line in
// it and then let the editor type into it. Keeps the last typed text.
constexpr uint16_t EPUFFER_LAENGE = 260;
extern char epuffer[EPUFFER_LAENGE];

// Bit of besy.bEingAktiv while eing_dez or eing_hex runs.
constexpr uint8_t EING_ZAHL_AKTIV = 2;

// Result of the editor after Enter (NO_ERFOLG after Esc or for a wrong field).
constexpr int32_t EING_OK = 0x7FFFFFFF;

// Edits the text in `puffer` (room for maxanz characters and the
// terminator; nothing is written behind that) in a field from column vonSp
// to bisSp (OHNE_ANGABE: the last column) on the cursor's row of the
// working page, continuing on the rows below; the text holds no more
// characters than the field has cells down to the last screen row. The
// first `vorgabe` keys are the preset text's own bytes (at most its length
// and maxanz). The caller prepares the field's background.
int32_t AsciiEingabe(platform::FarPtr puffer, uint16_t maxanz, int16_t vonSp, int16_t bisSp,
                     int16_t hg, int16_t vg, uint16_t vorgabe);
// Places the cursor of the editor for position *pos: one place back (and
// *pos with it) when it lies behind the last allowed position `letzte`.
void scursAsciiEingabe(int16_t* spalte, int16_t* zeile, int16_t seite, int16_t vonSp, int16_t bisSp,
                       uint16_t* pos, uint16_t letzte);
// The editor's help screen over the screen, until a key; returns 1.
uint8_t edithilfe();

// Asks for a number from min to max in a box in the middle of the screen;
// `fkt` (may be null) draws more into the box, below its frame. Returns the
// number, or NO_ERFOLG after Esc. A number out of range (or NO_ERFOLG
// itself) is shown in a box with its value, a text that is no number (or
// one beyond 32 bits) in a box of its own; then the question comes again.
int32_t eing_dez(platform::FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max);
// The same in hexadecimal, read as a %lX scan: an optional sign and 0x,
// then up to 8 digits; a negative number is its two's complement, and
// 8 digits above 7FFFFFFF read negative (the comparison is signed).
int32_t eing_hex(platform::FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max);
