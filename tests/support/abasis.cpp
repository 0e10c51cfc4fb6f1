/*
 * Puts a new simulated machine under the library and reads its screen back. machine() has to run
 * before the cell readers and keys_left(), which use pc_ and host_ without a check. Both machine()
 * and TearDown() end in library_reset(), so no library records carry over from one machine to the
 * next.
 */
#include "tests/support/abasis.h"

#include <stdexcept>

#include "a_basis/state.h"
#include "xmskappe/state.h"

namespace abtest {

void library_reset() {
  ::library_reset();
  xmskappe_reset();
}

void Fixture::machine(const sim::Profile& p, const std::vector<sim::ScriptKey>& keys) {
  // The old machine goes before its host, because it was built on a reference to that host.
  sim::install(nullptr);
  pc_.reset();
  host_ = std::make_unique<sim::TestHost>(keys);
  host_->on_fatal = [](const std::string& why) { throw std::runtime_error(why); };
  // Text output ends lines with CR LF; the tests read them as "\n".
  host_->on_output = [this](char c) {
    // Only a CR directly before the LF is dropped; a lone CR stays.
    if (c == '\n' && !stdout_.empty() && stdout_.back() == '\r') stdout_.pop_back();
    stdout_ += c;
  };
  pc_ = std::make_unique<sim::Pc>(p, *host_);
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

std::string Fixture::row_text(int seite, int z) const {
  return screen::row_text(*pc_, seite, z - 1);
}

size_t Fixture::keys_left() const {
  return host_->keys_left() + static_cast<size_t>(pc_->keyboard.buffered());
}

}  // namespace abtest
