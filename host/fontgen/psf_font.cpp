// Build step of the runner: turns an 8x16 console font (PSF 1 or 2,
// gzip-compressed as Debian ships them) into a C++ table of the 256 code
// page 437 glyphs, found through the font's Unicode table.
//
//   psf_font FONT.psf.gz OUT.cpp     (FONT "none": a table without a font)
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "host/cp437.h"

namespace {

bool read_gz(const char* path, std::vector<uint8_t>* out) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out->insert(out->end(), buf, buf + n);
  const bool ok = n == 0;
  gzclose(f);
  return ok;
}

uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Glyph index of every code point the Unicode table names (first one wins).
struct Font {
  uint32_t glyphs = 0, height = 0, width = 0, bytes_per_glyph = 0;
  const uint8_t* bitmaps = nullptr;
  std::vector<std::pair<uint32_t, uint32_t>> map;  // code point, glyph
};

bool parse(const std::vector<uint8_t>& d, Font* f, std::string* why) {
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF 1
    const uint8_t mode = d[2];
    f->glyphs = (mode & 1) ? 512 : 256;
    f->height = d[3];
    f->width = 8;
    f->bytes_per_glyph = f->height;
    if (d.size() < 4 + f->glyphs * f->height) return *why = "PSF 1 file cut short", false;
    f->bitmaps = d.data() + 4;
    if (mode & 6) {
      size_t i = 4 + f->glyphs * f->height;
      uint32_t g = 0;
      bool in_sequence = false;
      while (g < f->glyphs && i + 1 < d.size()) {
        const uint32_t u = d[i] | (d[i + 1] << 8);
        i += 2;
        if (u == 0xFFFF) {
          ++g;
          in_sequence = false;
        } else if (u == 0xFFFE) {
          in_sequence = true;  // combining sequences: not single characters
        } else if (!in_sequence) {
          f->map.emplace_back(u, g);
        }
      }
    }
    return true;
  }
  if (d.size() >= 32 && le32(d.data()) == 0x864AB572) {  // PSF 2
    const uint32_t header = le32(&d[8]), flags = le32(&d[12]);
    f->glyphs = le32(&d[16]);
    f->bytes_per_glyph = le32(&d[20]);
    f->height = le32(&d[24]);
    f->width = le32(&d[28]);
    if (d.size() < header + static_cast<uint64_t>(f->glyphs) * f->bytes_per_glyph) {
      return *why = "PSF 2 file cut short", false;
    }
    f->bitmaps = d.data() + header;
    if (flags & 1) {
      size_t i = header + f->glyphs * f->bytes_per_glyph;
      uint32_t g = 0;
      bool in_sequence = false;
      while (g < f->glyphs && i < d.size()) {
        const uint8_t b = d[i];
        if (b == 0xFF) {
          ++g;
          ++i;
          in_sequence = false;
          continue;
        }
        if (b == 0xFE) {
          in_sequence = true;
          ++i;
          continue;
        }
        uint32_t u = b, n = 0;
        if (b >= 0xF0)
          u = b & 7, n = 3;
        else if (b >= 0xE0)
          u = b & 15, n = 2;
        else if (b >= 0xC0)
          u = b & 31, n = 1;
        ++i;
        for (uint32_t k = 0; k < n && i < d.size(); ++k) u = (u << 6) | (d[i++] & 0x3F);
        if (!in_sequence) f->map.emplace_back(u, g);
      }
    }
    return true;
  }
  *why = "not a PSF font";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: psf_font FONT.psf.gz|none OUT.cpp\n");
    return 2;
  }
  uint8_t table[256][16] = {};
  std::string name = "none";
  bool present = false;
  if (strcmp(argv[1], "none") != 0) {
    std::vector<uint8_t> data;
    Font f;
    std::string why;
    if (!read_gz(argv[1], &data)) {
      fprintf(stderr, "psf_font: cannot read %s\n", argv[1]);
      return 1;
    }
    if (!parse(data, &f, &why)) {
      fprintf(stderr, "psf_font: %s: %s\n", argv[1], why.c_str());
      return 1;
    }
    if (f.width != 8 || f.height != 16 || f.bytes_per_glyph != 16 || f.glyphs < 256) {
      fprintf(stderr, "psf_font: %s: %ux%u with %u glyphs, not an 8x16 font of 256\n", argv[1],
              f.width, f.height, f.glyphs);
      return 1;
    }
    for (int c = 0; c < 256; ++c) {
      const uint32_t u = runner::cp437_unicode(static_cast<uint8_t>(c));
      uint32_t g = static_cast<uint32_t>(c);  // no Unicode table: the font is in code page order
      bool found = f.map.empty();
      for (const auto& m : f.map) {
        if (m.first == u) {
          g = m.second;
          found = true;
          break;
        }
      }
      // NUL and FFh are blanks however the font names them.
      if (!found && (c == 0 || c == 0xFF)) {
        for (const auto& m : f.map) {
          if (m.first == 0x20) g = m.second, found = true;
        }
      }
      if (!found) {
        fprintf(stderr, "psf_font: %s has no glyph for code page 437 character %02Xh (U+%04X)\n",
                argv[1], c, u);
        return 1;
      }
      memcpy(table[c], f.bitmaps + g * 16, 16);
    }
    const char* base = strrchr(argv[1], '/');
    name = base ? base + 1 : argv[1];
    present = true;
  }

  FILE* out = fopen(argv[2], "w");
  if (out == nullptr) {
    fprintf(stderr, "psf_font: cannot write %s\n", argv[2]);
    return 1;
  }
  fprintf(out, "// Generated by psf_font from %s: do not edit.\n", name.c_str());
  fprintf(out, "#include <stdint.h>\n\nnamespace runner {\n");
  fprintf(out, "extern const bool kFontPresent = %s;\n", present ? "true" : "false");
  fprintf(out, "extern const uint8_t kFont8x16[256][16] = {\n");
  for (int c = 0; c < 256; ++c) {
    fprintf(out, "    {");
    for (int r = 0; r < 16; ++r) fprintf(out, "0x%02X%s", table[c][r], r < 15 ? ", " : "");
    fprintf(out, "},\n");
  }
  fprintf(out, "};\n}  // namespace runner\n");
  return fclose(out) == 0 ? 0 : 1;
}
