// The unit tests' host of the simulated PC (platform/sim/host.h): a typist
// that types a test's keys in machine time, and each other event of the
// machine for a test to watch or answer. An event without a test's answer
// gets the default host's.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/host.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/xms.h"

namespace sim {

class TestHost : public Host {
 public:
  TestHost() = default;
  explicit TestHost(const std::vector<ScriptKey>& keys) { type(keys); }

  // Keys for later, after those given before: key i is typed `delay_ms`
  // after key i-1 was due (the first one after the machine's start). A key
  // that is due enters the ring at the program's next check or wait; one
  // that finds the ring full waits for room (nothing is lost). A wait for
  // a key that is not yet due moves the machine's clock on to it.
  void type(const std::vector<ScriptKey>& keys);
  // Keys not yet typed.
  size_t keys_left() const { return keys_.size(); }

  // A wait found the ring empty and no key left to type: it may type one
  // (Keyboard::push); its result says whether it did, the keyboard looks at
  // the ring. Empty: no key comes.
  std::function<bool()> on_no_key;
  std::function<void()> on_entered;
  std::function<void()> on_poll;
  std::function<void(uint64_t ms)> on_wait;  // empty: the time passes (sleep)
  std::function<void(char)> on_output;
  std::function<void(uint8_t code)> on_exit;
  std::function<void(const std::string& why)> on_fatal;
  std::function<void(const XmsDriver&)> on_xms_change;

  void entered() override;
  void polled() override;
  void wait(uint64_t ms) override;
  void key_wanted(Keyboard& kb, KeyAsk ask) override;
  void output(char c) override;
  void exited(uint8_t code) override;
  void fatal(const std::string& why) override;
  void xms_changed(const XmsDriver& xms) override;

 private:
  struct Pending {
    uint16_t ax;
    uint64_t due;  // machine time
  };
  void feed(Keyboard& kb);  // the keys that are due into the ring

  std::deque<Pending> keys_;
  uint64_t last_due_ = 0;
};

}  // namespace sim
