// VMODE.EXE mode [font]: sets the video mode (INT 10h AH=00h, hexadecimal)
// and, when given, loads a ROM font (AH=11h AL=font: 14h 8x16, 11h 8x14,
// 12h 8x8). The emulator harnesses clear the screen with it before a
// program whose screens are compared, instead of the shell's CLS, whose
// output differs between emulators. Exit code 1 on a bad argument.
#include "platform/machine.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  unsigned int mode = 0, font = 0;
  if (argc < 2 || argc > 3 || platform::rt_sscanf(argv[1], "%X", &mode) != 1 || mode > 0xFF ||
      (argc == 3 && (platform::rt_sscanf(argv[2], "%X", &font) != 1 || font > 0xFF))) {
    platform::rt_puts("usage: VMODE mode [font] (hexadecimal)\r\n");
    return 1;
  }
  platform::video_set_mode(static_cast<uint8_t>(mode));
  if (argc == 3) platform::video_load_rom_font(static_cast<uint8_t>(font));
  return 0;
}
