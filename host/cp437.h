// Code page 437 as Unicode: the glyph of every byte, control codes
// included, as the VGA's ROM font draws them (00h and FFh are blanks).
#pragma once

#include <stdint.h>

#include <string>

namespace runner {

// One character as UTF-8.
inline const char* cp437_utf8_of(uint8_t c) {
  static const char* const kLow[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                       "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                       "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  static const char* const kHigh[128] = {
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
      "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
      "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
      "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
      "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
      "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
      "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
      "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xC2\xA0"};
  struct Ascii {
    char s[128][2];
    constexpr Ascii() : s() {
      for (int i = 0; i < 128; ++i) s[i][0] = static_cast<char>(i);
    }
  };
  static constexpr Ascii kAscii;
  if (c < 0x20) return kLow[c];
  if (c == 0x7F) return "⌂";
  if (c >= 0x80) return kHigh[c - 0x80];
  return kAscii.s[c];
}

// The code point of a character.
inline uint32_t cp437_unicode(uint8_t c) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(cp437_utf8_of(c));
  if (s[0] < 0x80) return s[0];
  if (s[0] < 0xE0) return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
  return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
}

}  // namespace runner
