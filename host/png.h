// Screens as pictures: each cell drawn with an 8x16 VGA-style font (taken
// from a Debian console font at build time) in the 16 VGA colours, the
// hardware cursor where it is shown; written as a PNG file.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/screens.h"

namespace runner {

// False when the build found no console font (install console-data).
bool font_available();

// The picture of a screen: (cols * 8) x (rows * 16) palette indexes 0..15
// of the VGA colours, row by row.
std::vector<uint8_t> render(const Screen& s);
// The VGA's 16 colours, red, green, blue.
extern const uint8_t kVgaPalette[16][3];

// A PNG file of 8-bit palette pixels.
std::vector<uint8_t> png_bytes(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height);

// Writes the picture of `s` as the new file `path` (host/new_file.h: a link
// in its place is replaced, never written through).
bool write_png(const std::string& path, const Screen& s, std::string* error);

}  // namespace runner
