#include "host/xmskappe/xmskappe.h"

namespace runner {

Program xmskappe() { return program("xmskappe", "XMSKAPPE.EXE", xmskappe_main); }

}  // namespace runner
