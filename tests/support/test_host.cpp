/*
 * Queues a test's keys with absolute due times and moves them into the keyboard ring when the
 * program asks for one; the other machine events go to the test's callbacks where set.
 */
#include "tests/support/test_host.h"

namespace sim {

void TestHost::type(const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& k : keys) {
    // Delays add up across calls: 100 then 50 give due times 100 and 150. This keeps the queue in
    // time order, so feed() need only look at its front.
    last_due_ += k.delay_ms;
    keys_.push_back(Pending{k.ax, last_due_});
  }
}

void TestHost::feed(Keyboard& kb) {
  while (!keys_.empty() && keys_.front().due <= kb.clock().now_ms()) {
    if (!kb.push(keys_.front().ax)) return;  // full: the key waits for room
    keys_.pop_front();
  }
}

void TestHost::key_wanted(Keyboard& kb, KeyAsk ask) {
  feed(kb);
  // A mere check leaves the clock alone, as does a wait that already has a key in the ring.
  if (ask == KeyAsk::kCheck || kb.buffered() > 0) return;
  if (keys_.empty()) {
    if (on_no_key) on_no_key();
    return;
  }
  const uint64_t now = kb.clock().now_ms();
  if (keys_.front().due > now) kb.clock().wait_ms(keys_.front().due - now);
  // The front key has only now come due, so the first feed() left it queued.
  feed(kb);
}

void TestHost::entered() {
  if (on_entered) on_entered();
}

void TestHost::polled() {
  if (on_poll) on_poll();
}

void TestHost::wait(uint64_t ms) {
  // A callback replaces the base class's wait rather than adding to it.
  if (on_wait) {
    on_wait(ms);
  } else {
    Host::wait(ms);
  }
}

void TestHost::output(char c) {
  if (on_output) on_output(c);
}

void TestHost::exited(uint8_t code) {
  if (on_exit) on_exit(code);
}

void TestHost::fatal(const std::string& why) {
  if (on_fatal) on_fatal(why);
}

void TestHost::xms_changed(const XmsDriver& xms) {
  if (on_xms_change) on_xms_change(xms);
}

}  // namespace sim
