// build/xmskappe's program record, for the tests that run the runner around
// the tool; the runner itself is made by xk_add_program.
#pragma once

#include "host/program.h"

// The tool's own main (xmskappe/main.cpp, compiled under this name by
// xk_add_program into the object library xmskappe_main).
int xmskappe_main(int argc, char** argv);

namespace runner {

inline Program xmskappe() { return program("xmskappe", "XMSKAPPE.EXE", xmskappe_main); }

}  // namespace runner
