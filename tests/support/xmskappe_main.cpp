// The tool's main under another name, so that tests run the whole tool on
// the simulated PC (tests/xmskappe/tool_support.h).
#define main xmskappe_test_main
#include "xmskappe/main.cpp"  // NOLINT: the one translation unit that holds it
