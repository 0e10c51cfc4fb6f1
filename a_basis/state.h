// The library's state as a whole. Every global of A_BASIS is defined in
// state.cpp and declared in the header of the subsystem that uses it.
#pragma once

#include <stdint.h>

// Puts every global of the library back to its value at program start:
// vga, besy, basis, wBsOffset, wBsSegment, sAdr, bCurspos, bCendNachIni,
// sBsStapel, sAnzStream, epuffer, bDebugAktiv, speiptr, maxmemfrei,
// sMenuOffen, bMenuAnz and the progress run's bFort*/wFort* to zero or
// null, memtest to 1, minmemfrei to 0x7FFFFFFF. The next operation then
// initialises the library afresh (vga.bInitDprint is 0).
// Frees nothing and touches no machine: the registry block and the blocks
// it lists, the saved screens and the open-menu list are forgotten, not
// released; video mode, pages, cursor and the vectors stay as they are.
// Pre: no library operation is running, and the blocks forgotten are gone
// with their machine or not wanted any more. For a process that runs the
// library more than once (the unit tests, the hosted runner); a program
// started from DOS begins with these values and needs no call.
void library_reset();

// Entries of the allocation registry: the blocks registered under a name
// and not yet released since the program start or the last library_reset.
uint16_t library_heap_blocks();
