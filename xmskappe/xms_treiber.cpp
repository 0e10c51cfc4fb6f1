#include "xmskappe/xms_treiber.h"

#include "a_basis/screen/adressen.h"
#include "platform/machine.h"

namespace {

// Every call starts from a clean register block: what one call leaves in
// the registers (or what an earlier run or test left) never reaches the
// next. The copies above keep the results.
void multiplex(platform::CpuRegs& regs, uint16_t ax) {
  if (sAdr[ADR_INT2F] == 0) adr_sichern();
  regs.set_ax(ax);
  platform::call_vector(sAdr[ADR_INT2F], regs);
}

void treiber(platform::CpuRegs& regs, uint8_t funktion) {
  regs.set_ah(funktion);
  platform::far_call(lAdrXms, regs);
}

// The three calls that take a handle or size and return DX.
uint16_t handle_aufruf(platform::CpuRegs& regs, uint8_t funktion) {
  regs.set_bl(0);
  treiber(regs, funktion);
  wRegDx = regs.dx();
  wRegBx = regs.bx() & 0x00FF;
  sXms.bFehler3 = regs.bl();
  bErfolgXms = regs.ax() == 1 ? 1 : 0;
  return wRegDx;
}

}  // namespace

uint8_t xms_da() {
  platform::CpuRegs regs;
  multiplex(regs, 0x4300);
  wRegAx = regs.ax() & 0x00FF;
  return wRegAx == 0x80 ? 1 : 0;
}

void holadr_xms() {
  platform::CpuRegs regs;
  regs.ebx = 0;
  multiplex(regs, 0x4310);
  lAdrXms = (static_cast<uint32_t>(regs.es) << 16) + regs.ebx;

  platform::CpuRegs version;
  version.eax = 0;
  version.edx = 0;
  treiber(version, 0x00);
  wRegAx = version.ax();
  wRegBx = version.bx();
  sXms.wVersion = wRegAx;
  sXms.wRevision = wRegBx;
}

void holinfo_xms2() {
  platform::CpuRegs regs;
  regs.eax = 0;
  regs.edx = 0;
  regs.set_bl(0);
  treiber(regs, 0x08);
  wRegAx = regs.ax();
  wRegDx = regs.dx();
  wRegBx = regs.bx() & 0x00FF;
  sXms.wBlock2 = regs.ax();
  sXms.wGesamt2 = regs.dx();
  sXms.bFehler2 = regs.bl();
}

void holinfo_xms3() {
  platform::CpuRegs regs;
  regs.eax = 0;
  regs.edx = 0;
  regs.set_bl(0);
  treiber(regs, 0x88);
  lRegEAx = regs.eax;
  lRegEDx = regs.edx;
  wRegBx = regs.bx() & 0x00FF;
  sXms.lBlock3 = regs.eax;
  sXms.lGesamt3 = regs.edx;
  sXms.bFehler3 = regs.bl();
}

uint16_t holspei_xms3(uint32_t groesse) {
  platform::CpuRegs regs;
  regs.edx = groesse;
  return handle_aufruf(regs, 0x89);
}

uint16_t sperrspei_xms(uint16_t handle) {
  platform::CpuRegs regs;
  regs.set_dx(handle);
  return handle_aufruf(regs, 0x0C);
}

uint16_t speifrei_xms(uint16_t handle) {
  platform::CpuRegs regs;
  regs.set_dx(handle);
  return handle_aufruf(regs, 0x0A);
}
