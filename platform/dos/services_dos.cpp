// What the services need of a real (or DOSBox) PC: one register-level
// caller that loads EAX..EDI, DS and ES, pushes the flags (for an interrupt
// handler) and makes a far call, then stores the registers, DS, ES and the
// flags back; and the CMOS ports and the interrupt flag.
#include "platform/machine.h"

namespace {

// Register image shared with the assembly caller below; the offsets are
// used there.
struct Frame {
  uint32_t eax, ebx, ecx, edx, esi, edi;  // 0, 4, 8, 12, 16, 20
  uint16_t es;                            // 24 (in and out)
  uint16_t ds;                            // 26 (in and out)
  uint16_t flags;                         // 28 (out)
  uint16_t pad;                           // 30
  uint32_t target;                        // 32 offset, 34 segment
};
static_assert(sizeof(Frame) == 36, "layout used by the assembly caller");

}  // namespace

// The frame pointer comes on the stack whatever the program's own calling
// convention (-mregparm): the assembly reads it there.
extern "C" __attribute__((regparm(0))) void xk_call_int(Frame* f);  // pushf + far call (IRET)
extern "C" __attribute__((regparm(0))) void xk_call_far(Frame* f);  // plain far call (RETF)

// All registers the caller uses are saved. The frame is read through DS
// before DS is loaded for the call, and written back through SS afterwards;
// then the program's DS (= SS) is restored, which its code relies on.
__asm__(
    ".macro XK_CALLER name, intr\n"
    "  .globl \\name\n"
    "\\name:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushal\n"
    "  pushw %ds\n"
    "  pushw %es\n"
    "  movl 8(%ebp), %ebx\n"
    "  pushl %ebx\n"
    "  pushl 32(%ebx)\n"
    "  movl 0(%ebx), %eax\n"
    "  movl 8(%ebx), %ecx\n"
    "  movl 12(%ebx), %edx\n"
    "  movl 16(%ebx), %esi\n"
    "  movl 20(%ebx), %edi\n"
    "  movw 24(%ebx), %es\n"
    "  pushw 26(%ebx)\n"
    "  movl 4(%ebx), %ebx\n"
    "  popw %ds\n"
    "  .if \\intr\n"
    "  pushfw\n"
    "  cli\n"
    "  lcallw *%ss:2(%esp)\n"
    "  .else\n"
    "  lcallw *%ss:(%esp)\n"
    "  .endif\n"
    "  pushfw\n"
    "  pushl %ebp\n"
    "  movl %ss:10(%esp), %ebp\n"
    "  movl %eax, %ss:0(%ebp)\n"
    "  movl %ebx, %ss:4(%ebp)\n"
    "  movl %ecx, %ss:8(%ebp)\n"
    "  movl %edx, %ss:12(%ebp)\n"
    "  movl %esi, %ss:16(%ebp)\n"
    "  movl %edi, %ss:20(%ebp)\n"
    "  movw %es, %ss:24(%ebp)\n"
    "  movw %ds, %ss:26(%ebp)\n"
    "  popl %eax\n"
    "  popw %ax\n"
    "  movw %ax, %ss:28(%ebp)\n"
    "  addl $8, %esp\n"
    "  popw %es\n"
    "  popw %ds\n"
    "  popal\n"
    "  popl %ebp\n"
    "  cld\n"
    "  retl\n"
    ".endm\n"
    ".pushsection .text\n"
    "XK_CALLER xk_call_int, 1\n"
    "XK_CALLER xk_call_far, 0\n"
    ".popsection\n");

namespace platform {
namespace {

void run(bool as_interrupt, FarProc target, CpuRegs& r) {
  Frame f;
  f.eax = r.eax;
  f.ebx = r.ebx;
  f.ecx = r.ecx;
  f.edx = r.edx;
  f.esi = r.esi;
  f.edi = r.edi;
  f.es = r.es;
  f.ds = r.ds;
  f.flags = 0;
  f.target = target;
  if (as_interrupt) {
    xk_call_int(&f);
  } else {
    xk_call_far(&f);
  }
  r.eax = f.eax;
  r.ebx = f.ebx;
  r.ecx = f.ecx;
  r.edx = f.edx;
  r.esi = f.esi;
  r.edi = f.edi;
  r.es = f.es;
  r.ds = f.ds;
  r.carry = (f.flags & 0x0001) != 0;
  r.zero = (f.flags & 0x0040) != 0;
}

}  // namespace

void call_vector(FarProc handler, CpuRegs& r) { run(true, handler, r); }
void far_call(FarProc entry, CpuRegs& r) { run(false, entry, r); }

// ---- the services of every output, registers loaded directly ------------
// What each call may change is declared, nothing is copied through the
// register image. The 16-bit contracts name the registers a service
// returns; none of them says anything of the high words of the 32-bit
// registers, in which this program's code keeps values, and a 386 build of
// a DOS kernel, a TSR on INT 21h or a video BIOS may use them. So EAX..EDI
// count as changed and EBP (the frame pointer where there is one) is saved;
// DF is cleared again, as the code expects it.

// INT 10h AH=01h/02h/03h: BIOSes differ in what else they destroy (AX, SI,
// DI and BP are documented as lost on some), so all general registers
// count as changed; DS and ES are saved as well. The vector is pushed and
// called through SS:ESP, which needs no free register and no data address.
uint32_t video_cursor_call(FarProc int10, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  uint32_t v = int10;
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "pushl %%esi\n\t"
      "pushfw\n\t"
      "cli\n\t"
      "lcallw *%%ss:2(%%esp)\n\t"
      "addl $4, %%esp\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(v)
      :
      : "edi", "memory", "cc");
  return static_cast<uint32_t>(dx) << 16 | cx;
}

// INT 16h AH=11h, the key test of every logo character: ZF and AX back;
// BIOS registers as for the cursor services.
bool kbd_check(uint16_t* ax) {
  uint16_t a = 0x1100;
  bool empty;
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int $0x16\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(a), "=@ccz"(empty)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "memory");
  if (ax != nullptr) *ax = a;
  return !empty;
}

// INT 21h AH=48h/49h/4Ah: DOS returns AX and, on a refusal, BX (largest
// block) with the carry flag, and keeps the other 16-bit registers and
// the segment registers (ES, the block of 49h/4Ah, is loaded and restored
// here); the high words as above. The memory control blocks DOS changes are
// read by the far accesses after the call ("memory").
DosResult dos_alloc(uint16_t paragraphs) {
  uint16_t ax = 0x4800, bx = paragraphs;
  bool carry;
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "int $0x21\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(ax), "+b"(bx), "=@ccc"(carry)
      :
      : "ecx", "edx", "esi", "edi", "memory");
  DosResult d;
  d.carry = carry;
  d.ax = ax;
  d.bx = bx;
  return d;
}

namespace {

DosResult dos_block_call(uint16_t ax, uint16_t segment, uint16_t bx) {
  uint16_t cx = segment;  // in CX only to reach ES; counted as changed
  bool carry;
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "movw %w[seg], %%es\n\t"
      "int $0x21\n\t"
      "popw %%es\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(ax), "+b"(bx), "=@ccc"(carry), [seg] "+c"(cx)
      :
      : "edx", "esi", "edi", "memory");
  DosResult d;
  d.carry = carry;
  d.ax = ax;
  d.bx = bx;
  return d;
}

}  // namespace

DosResult dos_free(uint16_t segment) { return dos_block_call(0x4900, segment, 0); }
DosResult dos_resize(uint16_t segment, uint16_t paragraphs) {
  return dos_block_call(0x4A00, segment, paragraphs);
}

uint16_t cpu_flags_cli() {
  uint16_t flags;
  __asm__ volatile("pushfw\n\tpopw %0\n\tcli" : "=r"(flags) : : "memory");
  return flags;
}

void cpu_flags_restore(uint16_t flags) {
  __asm__ volatile("pushw %0\n\tpopfw" : : "r"(flags) : "memory", "cc");
}

uint8_t cmos_read(uint8_t reg) {
  uint8_t v;
  __asm__ volatile("outb %%al, $0x70\n\tinb $0x71, %%al"
                   : "=a"(v)
                   : "a"(static_cast<uint8_t>(reg & 0x7F)));
  return v;
}

}  // namespace platform
