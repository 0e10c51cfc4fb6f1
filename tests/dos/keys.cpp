// KEYS.EXE word...: puts BIOS key words (hexadecimal, scan code in the high
// byte, character in the low byte) into the keyboard buffer with INT 16h
// AH=05h, so that a program started afterwards in the same batch reads them
// as typed keys. Exit code 1 when a word is not hexadecimal or the buffer
// is full (the BIOS buffer holds 15 keys).
#include "platform/machine.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    unsigned int key = 0;
    if (platform::rt_sscanf(argv[i], "%X", &key) != 1 || key > 0xFFFF) {
      platform::rt_printf("KEYS: not a key word: %s\r\n", argv[i]);
      return 1;
    }
    if (!platform::kbd_store(static_cast<uint16_t>(key))) {
      platform::rt_printf("KEYS: keyboard buffer full at %s\r\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
