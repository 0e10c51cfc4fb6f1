#include "tests/support/abasis.h"

#include <string.h>

#include <stdexcept>

#include "xmskappe/xms_info.h"
#include "xmskappe/xms_treiber.h"

namespace abtest {

void library_reset() {
  memset(&vga, 0, sizeof vga);
  memset(&besy, 0, sizeof besy);
  memset(&basis, 0, sizeof basis);
  wBsOffset = 0;
  wBsSegment = 0;
  memset(sAdr, 0, sizeof sAdr);
  memset(bCurspos, 0, sizeof bCurspos);
  bCendNachIni = 0;
  for (auto& p : sBsStapel) p = platform::FarPtr();
  memset(sAnzStream, 0, sizeof sAnzStream);
  // Input and the diagnostic view.
  memset(epuffer, 0, sizeof epuffer);
  bDebugAktiv = 0;
  speiptr = platform::FarPtr();
  memtest = 1;
  maxmemfrei = 0;
  minmemfrei = 0x7FFFFFFF;
  // The open-menu list.
  sMenuOffen = platform::FarPtr();
  bMenuAnz = 0;
  // The progress display's state between calls.
  bFortLaeuft = bFortAktiv = 0;
  wFortSpalte = wFortZeile = wFortBreite = 0;
  wFortPos = wFortZiel = 0;
  // The tool's records.
  sXms = XMS_ZUSTAND{};
  lAdrXms = 0;
  lRegEAx = lRegEDx = 0;
  wRegAx = wRegBx = wRegDx = 0;
  bErfolgXms = 0;
  memset(bAscii, 0, sizeof bAscii);
}

void Fixture::machine(const sim::Profile& p, const std::vector<sim::ScriptKey>& keys) {
  sim::install(nullptr);
  sim::Profile q = p;
  if (!keys.empty()) q.keyboard.script = keys;
  pc_ = std::make_unique<sim::Pc>(q);
  pc_->on_fatal = [](const std::string& why) { throw std::runtime_error(why); };
  // Text output ends lines with CR LF; the tests read them as "\n".
  pc_->on_stdout = [this](char c) {
    if (c == '\n' && !stdout_.empty() && stdout_.back() == '\r') stdout_.pop_back();
    stdout_ += c;
  };
  stdout_.clear();
  sim::install(pc_.get());
  library_reset();
}

void Fixture::TearDown() {
  sim::install(nullptr);
  library_reset();
}

uint8_t Fixture::char_at(int seite, int z, int s) const {
  return pc_->video.char_at(static_cast<uint8_t>(seite), static_cast<uint16_t>(z - 1),
                            static_cast<uint16_t>(s - 1));
}

uint8_t Fixture::attr(int seite, int z, int s) const {
  return pc_->video.attr_at(static_cast<uint8_t>(seite), static_cast<uint16_t>(z - 1),
                            static_cast<uint16_t>(s - 1));
}

std::string Fixture::row_text(int seite, int z) const { return screen::row_text(*pc_, seite, z - 1); }

size_t Fixture::keys_left() const {
  return pc_->keyboard.script_left() + static_cast<size_t>(pc_->keyboard.buffered());
}

}  // namespace abtest
