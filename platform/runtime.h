// The run time's services: standard output, formatted printing into a
// buffer and to standard output, number scanning, a millisecond delay, a
// key test and the exit. One implementation serves both targets
// (platform/runtime.cpp, platform/format.cpp), and it reaches the machine
// as every other service does, through the interrupt vector table: output
// is DOS's (INT 21h AH=40h, handle 1), the delay the BIOS's (INT 15h
// AH=86h, else the time of day of INT 1Ah), the exit DOS's (AH=4Ch).
//
// Formats: %d %u %X %x %ld %lu %lX %lx %s %c %% with optional '-', '0' and a
// field width. Scanning: %d, %D and %ld (32-bit decimal), %X and %lX
// (hexadecimal, an optional 0x after the sign); leading blanks skipped, a
// sign taken in both bases.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

// Standard output of the program (handle 1, so that redirection works; on
// the console DOS shows it through the BIOS teletype at the cursor of the
// displayed page). rt_write sends the bytes as they are; the text outputs
// below end lines as a C run time's text-mode output does: a line feed
// not preceded by a carriage return goes out as CR LF, so that MS-DOS
// (which only moves down on LF) starts the next line at its left edge.
void rt_write(FarPtr text, uint16_t n);
void rt_text(FarPtr text, uint16_t n);
void rt_putc(char c);
void rt_puts(const char* text);  // no line break appended
void rt_put_far(FarPtr text);
// Formats to standard output in pieces: no length limit. Returns the
// number of characters.
int rt_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int rt_vprintf(const char* fmt, va_list ap);

// Bounded formatting: writes at most size-1 characters and a terminator;
// returns the length the whole result would have.
int rt_snprintf(char* buf, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int rt_vsnprintf(char* buf, size_t size, const char* fmt, va_list ap);

// Number scanning as the C library's sscanf for the formats above; %D and
// %ld store a 32-bit value (int32_t), %lX an uint32_t, %d an int16_t-sized
// int, %X an unsigned. Returns the number of fields stored.
int rt_sscanf(const char* text, const char* fmt, ...);

// Waits `ms` milliseconds.
void rt_delay(uint16_t ms);
// True when a key is waiting in the keyboard buffer (it is not taken out).
bool rt_kbhit();

// Ends the program with `code` (INT 21h AH=4Ch).
[[noreturn]] void rt_exit(uint8_t code);

}  // namespace platform
