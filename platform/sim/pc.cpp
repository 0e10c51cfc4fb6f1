#include "platform/sim/pc.h"

#include <stdio.h>
#include <stdlib.h>

#include <memory>

#include "platform/far_ptr.h"

namespace sim {

using platform::CpuRegs;
using platform::FarProc;

namespace {

Pc* g_installed = nullptr;

uint32_t linear_of(FarProc p) {
  return Memory::linear(platform::far_proc_seg(p), platform::far_proc_off(p));
}

std::string hex4(uint16_t v) {
  char buf[8];
  snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

}  // namespace

Pc::Pc(const Profile& p, Host& host)
    : profile_(p),
      clock(p.clock, host),
      video(mem, p.video),
      keyboard(mem, clock, host),
      dos(mem, p.dos),
      xms(mem, p.xms),
      cmos(clock, p.cmos),
      mouse(p.mouse),
      host_(host) {
  setup_firmware();
}

Pc::~Pc() {
  if (g_installed == this) install(nullptr);
}

void Pc::setup_firmware() {
  // Interrupt vector table: every vector at the BIOS's dummy IRET, then the
  // services that are simulated.
  for (int n = 0; n < 256; ++n) set_vector(static_cast<uint8_t>(n), addr::kIret);
  set_vector(0x10, addr::kInt10);
  set_vector(0x13, addr::kInt13);
  set_vector(0x15, addr::kInt15);
  set_vector(0x16, addr::kInt16);
  set_vector(0x1A, addr::kInt1A);
  set_vector(0x21, addr::kInt21);
  set_vector(0x2F, addr::kInt2F);
  set_vector(0x33, profile_.mouse ? addr::kInt33 : addr::kIret);
  mem.wr8(linear_of(addr::kIret), 0xCF);  // IRET

  // BIOS data area (the video and keyboard fields are their components').
  const bool mono = video.mono();
  mem.set_bda(bda::kEquipment, mono ? 0x0031 : 0x0021);  // floppy, 80x25 colour / mono
  mem.set_bda(bda::kMemoryKb, 640);

  // ROM: BIOS date and model byte (AT).
  const char date[] = "12/24/99";
  for (uint16_t i = 0; i < 8; ++i) mem.wr8(0xF000, static_cast<uint16_t>(0xFFF5 + i), date[i]);
  mem.wr8(0xF000, 0xFFFE, 0xFC);
}

void Pc::set_handler(FarProc target, std::function<void(CpuRegs&)> handler) {
  if (handler) {
    handlers_[target] = std::move(handler);
  } else {
    handlers_.erase(target);
  }
}

FarProc Pc::vector(uint8_t n) const {
  return platform::far_proc(mem.rd16(0, static_cast<uint16_t>(n * 4 + 2)),
                            mem.rd16(0, static_cast<uint16_t>(n * 4)));
}

void Pc::set_vector(uint8_t n, FarProc p) {
  mem.wr16(0, static_cast<uint16_t>(n * 4), platform::far_proc_off(p));
  mem.wr16(0, static_cast<uint16_t>(n * 4 + 2), platform::far_proc_seg(p));
}

void Pc::interrupt(uint8_t n, CpuRegs& r) { call(vector(n), r); }

void Pc::call(FarProc target, CpuRegs& r) {
  host_.entered();
  auto it = handlers_.find(target);
  if (it != handlers_.end()) {
    it->second(r);
    return;
  }
  switch (target) {
    case addr::kIret:
    case addr::kInt13: return;
    case addr::kInt10: video.int10(r); return;
    case addr::kInt15: int15(r); return;
    case addr::kInt16:
      if (!keyboard.int16(r)) {
        fatal("keyboard script exhausted: the program waits for a key (INT 16h AH=" +
              hex4(r.ah()).substr(2) + "h) and no key is left to type");
      }
      return;
    case addr::kInt1A: int1a(r); return;
    case addr::kInt21: int21(r); return;
    case addr::kInt2F: xms.multiplex(r); return;
    case addr::kInt33:
      if (mouse.present()) {
        mouse.int33(r);
        return;
      }
      break;
    case addr::kXmsEntry:
      if (xms.installed()) {
        const uint32_t changes = xms.changes();
        xms.call(r);
        if (xms.changes() != changes) host_.xms_changed(xms);
        return;
      }
      break;
    default: break;
  }
  fatal("call into nowhere at " + hex4(platform::far_proc_seg(target)) + ":" +
        hex4(platform::far_proc_off(target)));
}

void Pc::int15(CpuRegs& r) {
  if (r.ah() == 0x86 && profile_.wait_service) {  // wait CX:DX microseconds
    uint32_t us = (static_cast<uint32_t>(r.cx()) << 16) | r.dx();
    clock.wait_ms((static_cast<uint64_t>(us) + 999) / 1000);
    // Bochs' BIOS reports the wait it did with CF = 1.
    r.carry = profile_.wait_sets_carry;
    r.set_ah(0);
    return;
  }
  r.carry = true;
  r.set_ah(0x86);  // function not supported
}

// Time of day: ticks since midnight of the machine's clock, kept in the
// BIOS data area as the timer interrupt would keep them; AL reports a
// passed midnight once. Nothing runs the timer interrupt, so the count is
// brought up to date when it is asked for; each request is a poll of the
// hardware (the clock moves a tick), so that a wait on the count ends.
void Pc::int1a(CpuRegs& r) {
  if (r.ah() != 0x00) return;  // the clock chip's functions: its ports are simulated
  clock.poll();
  const DateTime t = clock.now();
  const uint64_t day = static_cast<uint64_t>(days_from_civil(t.year, t.month, t.day));
  const uint64_t ms = (t.hour * 3600u + t.minute * 60u + t.second) * 1000u + clock.now_ms() % 1000;
  // 1193182 / 65536 ticks per second.
  const uint32_t ticks = static_cast<uint32_t>(ms * 1193182u / 65536000u);
  mem.set_bda(bda::kTimerTicks, ticks);
  if (ticks_day_ != 0 && day != ticks_day_) mem.set_bda(bda::kTimerMidnight, 1);
  ticks_day_ = day;
  r.set_cx(static_cast<uint16_t>(mem.bda(bda::kTimerTicks) >> 16));
  r.set_dx(static_cast<uint16_t>(mem.bda(bda::kTimerTicks)));
  r.set_al(mem.bda(bda::kTimerMidnight));
  mem.set_bda(bda::kTimerMidnight, 0);
}

// DOS: the memory functions are DosMemory's; the few others a program's
// run time needs (character output, vectors, version) are answered here.
void Pc::int21(CpuRegs& r) {
  switch (r.ah()) {
    case 0x02:
      stdout_write(static_cast<char>(r.dl()));
      r.set_al(r.dl() == '\t' ? ' ' : r.dl());  // DOS reports the blank a TAB became
      return;
    case 0x09: {  // '$'-terminated text at DS:DX
      for (uint16_t i = 0; i < 0xFFFF; ++i) {
        char c = static_cast<char>(mem.rd8(r.ds, static_cast<uint16_t>(r.dx() + i)));
        if (c == '$') break;
        stdout_write(c);
      }
      r.set_al('$');
      return;
    }
    case 0x25: set_vector(r.al(), platform::far_proc(r.ds, r.dx())); return;
    case 0x30:
      r.set_ax(0x0005);  // DOS 5.0, as DOSBox reports
      r.set_bx(0xFF00);
      r.set_cx(0);
      return;
    case 0x35: {
      const FarProc v = vector(r.al());
      r.es = platform::far_proc_seg(v);
      r.set_bx(platform::far_proc_off(v));
      return;
    }
    case 0x4C:
      host_.exited(r.al());
      fflush(stdout);
      exit(r.al());
    case 0x40:  // write to standard output / error (DS:DX, CX bytes)
      if (r.bx() == 1 || r.bx() == 2) {
        for (uint16_t i = 0; i < r.cx(); ++i) {
          stdout_write(static_cast<char>(mem.rd8(r.ds, static_cast<uint16_t>(r.dx() + i))));
        }
        r.set_ax(r.cx());
        r.carry = false;
      } else {
        r.set_ax(6);  // invalid handle
        r.carry = true;
      }
      return;
    default: dos.int21(r); return;
  }
}

void Pc::out8(uint16_t port, uint8_t v) {
  switch (port) {
    case 0x70: cmos.select(v); break;
    case 0x71: cmos.write(v); break;
    default: break;
  }
}

uint8_t Pc::in8(uint16_t port) {
  switch (port) {
    case 0x70: return cmos.selected();
    case 0x71: return cmos.read();
    case 0x3BA:
    case 0x3DA:
      // Input status: retrace and display-enable bits change on every
      // read, so that a wait for the retrace ends.
      clock.poll();
      status_toggle_ ^= 0x09;
      return status_toggle_;
    default: return 0xFF;
  }
}

void Pc::stdout_write(char c) {
  host_.output(c);
  const uint8_t b = static_cast<uint8_t>(c);
  if (b == '\t') {
    do {
      video.teletype(' ');
    } while (video.cursor_col(video.active_page()) % 8 != 0);
  } else {
    if (b == '\n' && last_console_ != '\r') video.teletype('\r');
    video.teletype(c);
  }
  last_console_ = b;
}

void Pc::fatal(const std::string& why) {
  host_.fatal(why);
  fprintf(stderr, "simulated PC: %s\n", why.c_str());
  fflush(stderr);
  exit(3);
}

// ---- the machine the services use ---------------------------------------------

namespace {
// A program run on the default machine also shows its standard output on
// the host, as if it had been redirected into a file.
class EchoingHost : public Host {
 public:
  void output(char c) override {
    if (c != '\r') fputc(c, stdout);
  }
};

std::unique_ptr<Pc>& default_machine() {
  static std::unique_ptr<Pc> pc;
  return pc;
}
Profile& default_profile() {
  static Profile p;
  return p;
}
}  // namespace

Pc& current() {
  if (g_installed != nullptr) return *g_installed;
  std::unique_ptr<Pc>& d = default_machine();
  if (!d) {
    static EchoingHost echoing;
    d.reset(new Pc(default_profile(), echoing));
    platform::HostAccess::set_memory(d->mem.base());
  }
  return *d;
}

void install(Pc* pc) {
  g_installed = pc;
  if (pc != nullptr) {
    platform::HostAccess::set_memory(pc->mem.base());
  } else {
    std::unique_ptr<Pc>& d = default_machine();
    platform::HostAccess::set_memory(d ? d->mem.base() : nullptr);
  }
}

void set_default_profile(const Profile& p) {
  default_profile() = p;
  std::unique_ptr<Pc>& d = default_machine();
  if (d) {
    d.reset();
    if (g_installed == nullptr) platform::HostAccess::set_memory(nullptr);
  }
}

}  // namespace sim
