// The run time's services: standard output, formatted printing into a
// buffer, number scanning, a millisecond delay and a key test. One
// implementation of the formats serves both targets (platform/format.cpp);
// only the character sink and the timing differ per target.
//
// Formats: %d %u %X %x %ld %lu %lX %lx %s %c %% with optional '-', '0' and a
// field width. Scanning: %d, %D and %ld (32-bit decimal), %X and %lX
// (hexadecimal); leading blanks skipped.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

// Standard output of the program (DOS: handle 1; it reaches the screen
// through the BIOS teletype at the cursor of the displayed page).
void rt_putc(char c);
void rt_puts(const char* text);           // no line break appended
void rt_put_far(FarPtr text);
int rt_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Bounded formatting: writes at most size-1 characters and a terminator;
// returns the length the whole result would have.
int rt_snprintf(char* buf, size_t size, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
int rt_vsnprintf(char* buf, size_t size, const char* fmt, va_list ap);

// Number scanning as the C library's sscanf for the formats above; %D and
// %ld store a 32-bit value (int32_t), %lX an uint32_t, %d an int16_t-sized
// int, %X an unsigned. Returns the number of fields stored.
int rt_sscanf(const char* text, const char* fmt, ...);

// Waits `ms` milliseconds.
void rt_delay(uint16_t ms);
// True when a key is waiting in the keyboard buffer (it is not taken out).
bool rt_kbhit();

// Ends the program with `code` (DOS: INT 21h AH=4Ch).
[[noreturn]] void rt_exit(uint8_t code);

}  // namespace platform
