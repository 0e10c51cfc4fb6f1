// The tool's records as a whole: sXms, the driver's entry, the register
// copies, bErfolgXms (xms_treiber.h) and bAscii (xms_info.h), all defined
// in state.cpp. main's own run control is set anew at every start.
#pragma once

// Puts those records back to their value at program start, all zero.
// Frees nothing: XMS blocks that a run left allocated stay with the driver.
// Pre: no tool operation is running. For a process that runs the tool more
// than once (the unit tests); beside library_reset, which the library's
// records need.
void xmskappe_reset();
