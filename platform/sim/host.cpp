/*
 * Sleeps the calling thread for waits and builds the shared default host on first use.
 */
#include "platform/sim/host.h"

#include <chrono>
#include <thread>

namespace sim {

void Host::wait(uint64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Host& Host::defaults() {
  static Host host;
  return host;
}

}  // namespace sim
