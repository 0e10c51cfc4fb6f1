// The values every part of A_BASIS shares: positions, sizes, colours and
// pages not given, the result of an input without a value, and the
// confirmation of a large heap request.
#pragma once

#include <stdint.h>

// Not given: cursor position for a start, rest of row/screen for a size,
// current colour for a colour, working page for a page.
constexpr int16_t OHNE_ANGABE = static_cast<int16_t>(0x8000);
// Result of an input that produced no value (Esc).
constexpr int32_t NO_ERFOLG = static_cast<int32_t>(0x80000000u);
// Confirmation for heap requests above 0xFFFF bytes.
constexpr int16_t YES = 1;
