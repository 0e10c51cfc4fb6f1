// Where the simulated firmware and drivers live: their entry points, and
// the transfer buffer in the DOS communication area. A header of its own,
// so that a device (the XMS driver) can name its entry without the machine.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

namespace sim {

// Where the simulated firmware and drivers live (their entry points).
namespace addr {
constexpr platform::FarProc kIret = 0xF000FF53;      // BIOS dummy handler
constexpr platform::FarProc kInt10 = 0xF000F065;     // video BIOS
constexpr platform::FarProc kInt13 = 0xF000EC59;     // disk BIOS (not simulated: IRET-like)
constexpr platform::FarProc kInt15 = 0xF000F859;     // system services (AH=86h wait)
constexpr platform::FarProc kInt16 = 0xF000E82E;     // keyboard BIOS
constexpr platform::FarProc kInt1A = 0xF000FE6E;     // time of day (AH=00h)
constexpr platform::FarProc kInt21 = 0x011840F8;     // DOS
constexpr platform::FarProc kInt2F = 0x01184100;     // DOS multiplex
constexpr platform::FarProc kInt33 = 0xC8000010;     // mouse driver
constexpr platform::FarProc kXmsEntry = 0x00FE0010;  // XMS driver entry

// 64-byte transfer buffer for services that take a buffer in real-mode
// memory when the program hands over a near object (as a DOS extender's
// transfer buffer): in the DOS communication area 0050:0000..00FF, below
// every block DOS hands out.
constexpr uint16_t kTransferSeg = 0x0050;
constexpr uint16_t kTransferOff = 0x0080;
constexpr uint16_t kTransferSize = 64;
}  // namespace addr

}  // namespace sim
