// The machine's services on a real (or DOSBox) PC: every BIOS, DOS and
// driver service goes through one register-level caller that loads
// EAX..EDI and ES, pushes the flags (for an interrupt handler) and makes a
// far call, then stores the registers, ES and the flags back.
#include "platform/machine.h"

namespace {

// Register image shared with the assembly caller below; the offsets are
// used there.
struct Frame {
  uint32_t eax, ebx, ecx, edx, esi, edi;  // 0, 4, 8, 12, 16, 20
  uint16_t es;                            // 24 (in and out)
  uint16_t flags;                         // 26 (out)
  uint32_t target;                        // 28 offset, 30 segment
};
static_assert(sizeof(Frame) == 32, "layout used by the assembly caller");

}  // namespace

extern "C" void xk_call_int(Frame* f);   // pushf + far call (ends with IRET)
extern "C" void xk_call_far(Frame* f);   // plain far call (ends with RETF)

// All registers the caller uses are saved; DS is ours again afterwards
// because SS is (DS = SS) and the frame is addressed through SS.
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
    "  pushl 28(%ebx)\n"
    "  movl 0(%ebx), %eax\n"
    "  movl 8(%ebx), %ecx\n"
    "  movl 12(%ebx), %edx\n"
    "  movl 16(%ebx), %esi\n"
    "  movl 20(%ebx), %edi\n"
    "  movw 24(%ebx), %es\n"
    "  movl 4(%ebx), %ebx\n"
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
    "  popl %eax\n"
    "  popw %ax\n"
    "  movw %ax, %ss:26(%ebp)\n"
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

void run(void (*caller)(Frame*), FarProc target, CpuRegs& r) {
  Frame f;
  f.eax = r.eax;
  f.ebx = r.ebx;
  f.ecx = r.ecx;
  f.edx = r.edx;
  f.esi = r.esi;
  f.edi = r.edi;
  f.es = r.es;
  f.flags = 0;
  f.target = target;
  caller(&f);
  r.eax = f.eax;
  r.ebx = f.ebx;
  r.ecx = f.ecx;
  r.edx = f.edx;
  r.esi = f.esi;
  r.edi = f.edi;
  r.es = f.es;
  r.carry = (f.flags & 0x0001) != 0;
  r.zero = (f.flags & 0x0040) != 0;
}

void soft_int(uint8_t n, CpuRegs& r) { call_vector(interrupt_vector(n), r); }

CpuRegs regs_ax(uint16_t ax) {
  CpuRegs r;
  r.es = dos_data_segment();
  r.set_ax(ax);
  return r;
}

void int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  CpuRegs r = regs_ax(ax);
  r.set_bx(bx);
  r.set_cx(cx);
  r.set_dx(dx);
  soft_int(0x10, r);
}

// The mouse services only when a driver has hooked INT 33h.
void int33(uint16_t ax, uint16_t bx = 0) {
  FarProc v = interrupt_vector(0x33);
  if (v == 0) return;
  if (FarPtr::at(far_proc_seg(v), far_proc_off(v)).get8() == 0xCF) return;  // bare IRET
  CpuRegs r = regs_ax(ax);
  r.set_bx(bx);
  call_vector(v, r);
}

DosResult dos_call(CpuRegs& r) {
  soft_int(0x21, r);
  DosResult d;
  d.carry = r.carry;
  d.ax = r.ax();
  d.bx = r.bx();
  return d;
}

}  // namespace

void call_vector(FarProc handler, CpuRegs& r) { run(xk_call_int, handler, r); }
void far_call(FarProc entry, CpuRegs& r) { run(xk_call_far, entry, r); }

FarProc interrupt_vector(uint8_t n) { return FarPtr::at(0, static_cast<uint16_t>(n * 4)).get32(); }
uint16_t bios_crtc_base() { return FarPtr::at(0x40, 0x63).get16(); }

void video_set_mode(uint8_t mode) { int10(mode); }
void video_set_cursor_shape(uint8_t start, uint8_t end) {
  int10(0x0100, 0, static_cast<uint16_t>((start << 8) | end));
}
void video_set_cursor_pos(uint8_t page, uint8_t row, uint8_t col) {
  int10(0x0200, static_cast<uint16_t>(page << 8), 0, static_cast<uint16_t>((row << 8) | col));
}
CursorInfo video_get_cursor(uint8_t page) {
  CpuRegs r = regs_ax(0x0300);
  r.set_bh(page);
  soft_int(0x10, r);
  CursorInfo c;
  c.start = r.ch();
  c.end = r.cl();
  c.row = r.dh();
  c.col = r.dl();
  return c;
}
void video_select_page(uint8_t page) { int10(static_cast<uint16_t>(0x0500 | page)); }
VideoModeInfo video_get_mode() {
  CpuRegs r = regs_ax(0x0F00);
  soft_int(0x10, r);
  VideoModeInfo m;
  m.mode = r.al();
  m.columns = r.ah();
  m.page = r.bh();
  return m;
}
void video_set_border(uint8_t colour) { int10(0x1001, static_cast<uint16_t>(colour << 8)); }
void video_set_blink(uint8_t bl) { int10(0x1003, bl); }
void video_load_rom_font(uint8_t al) { int10(static_cast<uint16_t>(0x1100 | al), 0); }
uint8_t video_get_state(FarPtr buffer64) {
  CpuRegs r = regs_ax(0x1B00);
  r.ebx = 0;
  r.es = buffer64.seg();
  r.edi = buffer64.off();
  soft_int(0x10, r);
  return r.al();
}

void mouse_show() { int33(0x0001); }
void mouse_hide() { int33(0x0002); }
void mouse_set_page(uint16_t page) { int33(0x001D, page); }

uint16_t kbd_read() {
  CpuRegs r = regs_ax(0x1000);
  soft_int(0x16, r);
  return r.ax();
}
bool kbd_check(uint16_t* ax) {
  CpuRegs r = regs_ax(0x1100);
  soft_int(0x16, r);
  if (ax != nullptr) *ax = r.ax();
  return !r.zero;
}
bool kbd_store(uint16_t key) {
  CpuRegs r = regs_ax(0x0500);
  r.set_cx(key);
  soft_int(0x16, r);
  return r.al() == 0;
}

DosResult dos_alloc(uint16_t paragraphs) {
  CpuRegs r = regs_ax(0x4800);
  r.set_bx(paragraphs);
  return dos_call(r);
}
DosResult dos_free(uint16_t segment) {
  CpuRegs r = regs_ax(0x4900);
  r.es = segment;
  return dos_call(r);
}
DosResult dos_resize(uint16_t segment, uint16_t paragraphs) {
  CpuRegs r = regs_ax(0x4A00);
  r.es = segment;
  r.set_bx(paragraphs);
  return dos_call(r);
}
uint16_t dos_mcb_size(uint16_t segment) {
  return FarPtr::at(static_cast<uint16_t>(segment - 1), 3).get16();
}

uint8_t cmos_read(uint8_t reg) {
  uint8_t v;
  __asm__ volatile("outb %%al, $0x70\n\tinb $0x71, %%al"
                   : "=a"(v)
                   : "a"(static_cast<uint8_t>(reg & 0x7F)));
  return v;
}

}  // namespace platform
