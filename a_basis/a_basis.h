// A_BASIS: the text-mode base library. This chief header declares its
// public operations, constants and shared records; each subsystem has its
// own header below it.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// Not given: cursor position for a start, rest of row/screen for a size,
// current colour for a colour, working page for a page.
constexpr int16_t OHNE_ANGABE = static_cast<int16_t>(0x8000);
// Result of an input that produced no value (Esc).
constexpr int32_t NO_ERFOLG = static_cast<int32_t>(0x80000000u);
// Confirmation for heap requests above 0xFFFF bytes.
constexpr int16_t YES = 1;

#include "a_basis/display/anzeige.h"
#include "a_basis/heap/speicher.h"
#include "a_basis/input/eingabe.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/menue/menue.h"
#include "a_basis/screen/adressen.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/time/zeit.h"
