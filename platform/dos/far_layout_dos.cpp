// The window layout's rows on 16-bit offsets in the text's segment: the
// scans, the fills and the copies address through DI and SI, which wrap
// there as get8 does. DOSBox and a 386 count every step of a string
// instruction, so a row costs its scans and its copy and little besides.
// The self-check holds it against far_layout_rows (platform/far_layout.cpp).
#include "platform/far_ptr.h"

namespace platform {

// The rows of far_layout_row one after the other in one loop, every value
// but the text's position (SI) in memory operands, which the string
// instructions' registers leave no room for. A row inside a word costs
// three scans of it (its end: "\n" or zero; back for a blank) and a copy
// by double words; only the known end spares the forward scans: then one
// scan for "\n" serves every row up to it (`line_end`). Nothing is pushed
// inside the loop: the memory operands may be addressed through SP.
uint16_t far_layout_window(FarPtr o, FarPtr text, uint16_t length, uint16_t asp, uint16_t rows,
                           bool left) {
  uint16_t si = text.off(), rest = rows, oo = o.off(), after;
  uint16_t line_end = 0;  // offset of the next "\n" or the end; 0 at first: look for it
  const uint16_t ts = text.seg(), os = o.seg();
  const uint16_t limit = static_cast<uint16_t>(-asp);  // a row from here on crosses the end
  const uint16_t end = static_cast<uint16_t>(si + length);
  const uint8_t known = length != kUnknownLength, l = left;
  __asm__ volatile(
      "movw %[ts], %%fs\n\t"
      "cld\n"
      // A row starts at SI: the end, leading blanks or a line.
      "1:\n\t"
      "movb %%fs:(%%si), %%al\n\t"
      "cmpb $0x20, %%al\n\t"
      "jbe 50f\n"
      "2:\n\t"
      "subw $1, %[rest]\n\t"
      "jc 8f\n\t"
      // DX = the stretch: asp bytes at most, up to the next "\n" or the
      // end; the one known passed (or none known): 60 looks for it.
      "movw %[line_end], %%dx\n\t"
      "subw %%si, %%dx\n\t"
      "jbe 60f\n"
      "3:\n\t"
      "cmpw %[asp], %%dx\n\t"
      "jbe 4f\n\t"
      "movw %[asp], %%dx\n"
      "4:\n\t"
      "testb %%dh, %%dh\n\t"
      "jnz 65f\n"
      // The byte behind the stretch at DI; BX = what the text advances
      // beyond the row's bytes.
      "5:\n\t"
      "movw %[ts], %%es\n\t"
      "movw %%si, %%di\n\t"
      "addw %%dx, %%di\n\t"
      "xorw %%bx, %%bx\n\t"
      "movb %%es:(%%di), %%al\n\t"
      "cmpb $0x20, %%al\n\t"
      "jbe 70f\n"
      // Inside a word: back from the row's last byte to its second for a blank.
      "6:\n\t"
      "cmpw $1, %%dx\n\t"
      "jbe 20f\n\t"
      "decw %%di\n\t"
      "movw %%dx, %%cx\n\t"
      "decw %%cx\n\t"
      "movb $0x20, %%al\n\t"
      "std\n\t"
      "repne scasb %%es:(%%di), %%al\n\t"
      "cld\n\t"
      "je 73f\n"
      // The row's DX bytes, centred (left-aligned with `left`) and padded to asp.
      "20:\n\t"
      "movw %[oo], %%di\n\t"
      "movw %[os], %%ax\n\t"
      "cmpw %[limit], %%di\n\t"
      "jae 80f\n"
      "21:\n\t"
      "movw %%ax, %%es\n\t"
      "movw %[asp], %%cx\n\t"
      "subw %%dx, %%cx\n\t"
      "movw %%cx, %[after]\n\t"  // left-aligned: all of it behind
      "jz 22f\n\t"
      "movb $0x20, %%al\n\t"
      "testb $1, %[left]\n\t"
      "jnz 22f\n\t"
      "shrw $1, %%cx\n\t"  // in front: the smaller half
      "subw %%cx, %[after]\n\t"
      "rep stosb %%al, %%es:(%%di)\n"
      "22:\n\t"
      "movw %%si, %%cx\n\t"
      "negw %%cx\n\t"  // text bytes to the segment end; 0: all of it
      "jz 23f\n\t"
      "cmpw %%dx, %%cx\n\t"
      "jb 88f\n"
      "23:\n\t"
      "movw %%dx, %%cx\n\t"
      "shrw $2, %%cx\n\t"
      "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %%dx, %%cx\n\t"
      "andw $3, %%cx\n\t"
      "rep movsb %%fs:(%%si), %%es:(%%di)\n"
      "24:\n\t"
      "movw %[after], %%cx\n\t"
      "rep stosb %%al, %%es:(%%di)\n\t"
      "addw %%bx, %%si\n\t"
      "movw %[asp], %%ax\n\t"
      "addw %%ax, %[oo]\n\t"
      "jmp 1b\n"
      // At the row's start: the end, a blank or another control byte.
      "50:\n\t"
      "testb %%al, %%al\n\t"
      "jz 9f\n\t"
      "cmpb $0x20, %%al\n\t"
      "jne 2b\n\t"
      "movw %[ts], %%es\n\t"
      "movw %%si, %%di\n\t"
      "movw $0xFFFF, %%cx\n\t"
      "repe scasb %%es:(%%di), %%al\n\t"
      "je 51f\n\t"
      "decw %%di\n"  // on the first other byte
      "51:\n\t"
      "movw %%di, %%si\n\t"
      "jmp 2b\n"
      // Known end: the next "\n" before it, or the end.
      "60:\n\t"
      "movw %[ts], %%es\n\t"
      "movw %%si, %%di\n\t"
      "testb $1, %[known]\n\t"
      "jz 62f\n\t"
      "movw %[end], %%cx\n\t"
      "subw %%si, %%cx\n\t"
      "movb $10, %%al\n\t"
      "jcxz 61f\n\t"
      "repne scasb %%es:(%%di), %%al\n\t"
      "jne 61f\n\t"
      "decw %%di\n"
      "61:\n\t"
      "movw %%di, %[line_end]\n\t"
      "movw %%di, %%dx\n\t"
      "subw %%si, %%dx\n\t"
      "jmp 3b\n"
      // Unknown end (line_end stays 0): a zero byte within asp, then "\n"
      // in front of it, every row.
      "62:\n\t"
      "movw %[asp], %%cx\n\t"
      "xorb %%al, %%al\n\t"
      "repne scasb %%es:(%%di), %%al\n\t"
      "jne 63f\n\t"
      "decw %%di\n"
      "63:\n\t"
      "movw %%di, %%cx\n\t"
      "subw %%si, %%cx\n\t"
      "movw %%si, %%di\n\t"
      "jcxz 64f\n\t"
      "movb $10, %%al\n\t"
      "repne scasb %%es:(%%di), %%al\n\t"
      "jne 64f\n\t"
      "decw %%di\n"
      "64:\n\t"
      "movw %%di, %%dx\n\t"
      "subw %%si, %%dx\n\t"
      "jmp 4b\n"
      // A stretch of 256 bytes or more (rows wider than 255): its count is
      // taken as 8 bits, the row starts that much further on.
      "65:\n\t"
      "movw %%dx, %%cx\n\t"
      "xorb %%cl, %%cl\n\t"
      "addw %%cx, %%si\n\t"
      "xorb %%dh, %%dh\n\t"
      "jmp 5b\n"
      // Behind the stretch a blank (taken, and a "\n" behind it), a "\n"
      // (taken), the end, or another control byte (inside a word).
      "70:\n\t"
      "je 71f\n\t"
      "cmpb $10, %%al\n\t"
      "je 72f\n\t"
      "testb %%al, %%al\n\t"
      "jnz 6b\n\t"
      "jmp 20b\n"
      "71:\n\t"
      "incw %%bx\n\t"
      "cmpb $10, %%es:1(%%di)\n\t"
      "jne 20b\n"
      "72:\n\t"
      "incw %%bx\n\t"
      "jmp 20b\n"
      // A blank found: back over the blanks in front of it, CX is then what
      // stays; the blanks behind it up to the stretch's end are taken, and
      // a "\n" behind those.
      "73:\n\t"
      "incw %%cx\n\t"
      "std\n\t"
      "repe scasb %%es:(%%di), %%al\n\t"
      "cld\n\t"
      "je 74f\n\t"
      "incw %%cx\n"  // the byte that stopped it was counted down but stays
      "74:\n\t"
      "movw %%si, %%di\n\t"
      "addw %%cx, %%di\n\t"
      "xchgw %%cx, %%dx\n\t"
      "subw %%dx, %%cx\n\t"  // at least the blank found
      "movw %%cx, %%bx\n\t"
      "repe scasb %%es:(%%di), %%al\n\t"
      "je 75f\n\t"
      "incw %%cx\n"
      "75:\n\t"
      "subw %%cx, %%bx\n\t"
      "movw %%si, %%di\n\t"
      "addw %%dx, %%di\n\t"
      "cmpb $10, %%es:(%%bx,%%di)\n\t"
      "jne 20b\n\t"
      "incw %%bx\n\t"
      "jmp 20b\n"
      // A row across the output's segment end goes on in the next segment,
      // as far_copy and far_fill would: from the normalised pointer DI
      // does not wrap.
      "80:\n\t"
      "movw %%di, %%cx\n\t"
      "shrw $4, %%cx\n\t"
      "addw %%cx, %%ax\n\t"
      "andw $15, %%di\n\t"
      "jmp 21b\n"
      // A row across the text's segment end: bytewise, SI goes on at 0.
      "88:\n\t"
      "movw %%dx, %%cx\n\t"
      "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
      "jmp 24b\n"
      "8:\n\t"
      "movw $0, %[rest]\n"
      "9:\n\t"
      "pushw %%ds\n\t"  // ES = DS again
      "popw %%es"
      : "+S"(si), [rest] "+m"(rest), [line_end] "+m"(line_end), [oo] "+m"(oo), [after] "=m"(after)
      : [asp] "m"(asp), [ts] "m"(ts), [os] "m"(os), [limit] "m"(limit), [end] "m"(end),
        [left] "m"(l), [known] "m"(known)
      : "ax", "bx", "cx", "dx", "di", "memory", "cc");
  return static_cast<uint16_t>(rows - rest);
}

}  // namespace platform
