// Start-up of the MZ executable. The loader enters with CS = code segment,
// SS:SP = top of the data segment (data, bss and stack), DS = ES = PSP.
// The entry makes DS = ES = SS, clears the upper halves of ESP and EBP,
// puts the FPU in its reset state (the progress bar computes in extended
// precision; without an FPU FNINIT does nothing), zeroes .bss and fills
// the stack below SP with a pattern; xk_start then gives back the memory
// the program does not need, builds argc/argv, runs the static
// constructors and calls main. With XKSTAPEL set in the environment the
// deepest stack use (the part of the pattern overwritten) goes to the
// standard output at the end.
#include <stdint.h>

#include "platform/command_tail.h"
#include "platform/machine.h"
#include "platform/runtime.h"

extern "C" {
extern char __bss_start[], __bss_end[], __stack_top[];
typedef void (*XkCtor)();
extern XkCtor __init_array_start[], __init_array_end[];
[[noreturn]] void xk_start();
uint16_t xk_psp_segment = 0;  // stored by _start after .bss is cleared
}

int main(int argc, char** argv);

__asm__(
    ".pushsection .text.start, \"ax\", @progbits\n"
    ".globl _start\n"
    "_start:\n"
    "  cli\n"
    "  movw %ss, %dx\n"
    "  movzwl %sp, %esp\n"
    "  sti\n"
    "  movw %ds, %bx\n"  // PSP
    "  movw %dx, %ds\n"
    "  movw %dx, %es\n"
    "  xorl %ebp, %ebp\n"
    "  cld\n"
    "  fninit\n"  // the FPU as after reset: 64-bit mantissa, exceptions masked
    "  movl $__bss_start, %edi\n"
    "  movl $__bss_end, %ecx\n"
    "  subl %edi, %ecx\n"
    "  xorl %eax, %eax\n"
    "  addr32 rep stosb %al, %es:(%edi)\n"
    "  movl %esp, %ecx\n"  // nothing is on the stack yet
    "  subl %edi, %ecx\n"
    "  movb $0x5A, %al\n"
    "  addr32 rep stosb %al, %es:(%edi)\n"
    "  movw %bx, xk_psp_segment\n"
    "  calll xk_start\n"
    "  hlt\n"
    ".popsection\n");

namespace {

using platform::FarPtr;

char g_tail[platform::kTailMax + 1];
char g_prog[128];
char* g_argv[platform::kMaxArguments + 2];

bool g_stack_report = false;  // XKSTAPEL is set: the stack report at the end

// argv[0]: DOS 3 and later put the program's path behind the environment
// strings (after the double zero and a word count). The walk over the
// strings also looks for XKSTAPEL.
void program_name(uint16_t psp) {
  g_prog[0] = 0;
  platform::CpuRegs r;
  r.es = platform::dos_data_segment();
  r.set_ax(0x3000);
  platform::call_vector(platform::interrupt_vector(0x21), r);
  if (r.al() < 3) return;
  uint16_t env = FarPtr::at(psp, 0x2C).get16();
  if (env == 0) return;
  FarPtr e = FarPtr::at(env, 0);
  uint16_t i = 0;
  while (i < 0x7FF0 && e.get8(i) != 0) {
    static const char kStackVar[] = "XKSTAPEL=";
    uint16_t k = 0;
    while (k < sizeof kStackVar - 1 && e.get8(static_cast<uint16_t>(i + k)) == kStackVar[k]) ++k;
    if (k == sizeof kStackVar - 1) g_stack_report = true;
    i = static_cast<uint16_t>(i + platform::far_strlen(e + i) + 1);
  }
  if (i >= 0x7FF0) return;
  i = static_cast<uint16_t>(i + (i == 0 ? 2 : 1));  // behind the double zero
  if (e.get16(i) == 0) return;
  i = static_cast<uint16_t>(i + 2);
  uint16_t k = 0;
  while (k + 1u < sizeof g_prog) {
    char c = static_cast<char>(e.get8(static_cast<uint16_t>(i + k)));
    if (c == 0) break;
    g_prog[k++] = c;
  }
  g_prog[k] = 0;
}

// Bytes of the stack the run has written: from the top down to the lowest
// byte that no longer holds the start-up's pattern.
uint16_t stack_used() {
  const char* p = __bss_end;
  while (p < __stack_top && *p == 0x5A) ++p;
  return static_cast<uint16_t>(__stack_top - p);
}

}  // namespace

extern "C" void xk_start() {
  uint16_t psp = xk_psp_segment;
  uint16_t ds = platform::dos_data_segment();
  // Keep PSP, code and the data segment up to the stack's top; the rest of
  // conventional memory is for INT 21h AH=48h.
  uint32_t top = reinterpret_cast<uintptr_t>(__stack_top);
  uint16_t paras = static_cast<uint16_t>((ds - psp) + ((top + 15) >> 4));
  platform::dos_resize(psp, paras);

  program_name(psp);
  g_argv[0] = g_prog;
  int argc = platform::split_command_tail(FarPtr::at(psp, platform::kTailOffset), g_tail, g_argv);
  for (XkCtor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
  int rc = main(argc, g_argv);
  if (g_stack_report) {
    platform::rt_printf("stack %u of %u\r\n", stack_used(),
                        static_cast<unsigned>(__stack_top - __bss_end));
  }
  platform::rt_exit(static_cast<uint8_t>(rc));
}
