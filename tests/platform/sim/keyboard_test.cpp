/*
 * Exercises the simulated BIOS keyboard, mostly through INT 16h as a program would call it, and
 * checks registers, clock and BIOS data area. Keys come from the TestHost's script, from store
 * calls or from the host's live source, pass through a ring buffer in segment 0040h and are read
 * in order. The enhanced calls (AH=10h, 11h) return a key's word as it is, while the old ones
 * (AH=00h, 01h) translate or drop some. A read waits by moving the virtual clock to the next due
 * key, and a wait that nothing can end is fatal.
 */
#include "platform/sim/keyboard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/pc.h"
#include "tests/support/test_host.h"

namespace sim {
namespace {

using platform::CpuRegs;

// AH, the high byte of ax, picks the function: 0x1100 is AH=11h. cx matters for AH=05h, which
// stores that word as a key. In the returned copy the zero flag is set when a check found no key.
CpuRegs int16(Pc& pc, uint16_t ax, uint16_t cx = 0) {
  CpuRegs r;
  r.set_ax(ax);
  r.set_cx(cx);
  pc.interrupt(0x16, r);
  return r;
}

struct KeyCase {
  const char* name;
  uint16_t key;       // as scripted
  uint16_t enhanced;  // AX of AH=10h
  uint16_t old;       // AX of AH=00h (0xFFFF: dropped)
};

// The keys the library recognises, and the ones whose codes need care.
const KeyCase kKeys[] = {
    {"ctrl_a", key::ctrl('a'), 0x1E01, 0x1E01},
    {"ctrl_e", key::ctrl('E'), 0x1205, 0x1205},
    {"backspace", key::backspace, 0x0E08, 0x0E08},
    {"tab", key::tab, 0x0F09, 0x0F09},
    {"ctrl_l", key::ctrl('l'), 0x260C, 0x260C},
    {"enter", key::enter, 0x1C0D, 0x1C0D},
    {"ctrl_o", key::ctrl('o'), 0x180F, 0x180F},
    {"ctrl_r", key::ctrl('r'), 0x1312, 0x1312},
    {"ctrl_u", key::ctrl('u'), 0x1615, 0x1615},
    {"esc", key::esc, 0x011B, 0x011B},
    {"letter_a", key::ch('a'), 0x1E61, 0x1E61},
    {"letter_Z", key::ch('Z'), 0x2C5A, 0x2C5A},
    {"digit_7", key::ch('7'), 0x0837, 0x0837},
    {"f1", key::f1, 0x3B00, 0x3B00},
    {"home", key::home, 0x4700, 0x4700},
    {"up", key::up, 0x4800, 0x4800},
    {"left", key::left, 0x4B00, 0x4B00},
    {"right", key::right, 0x4D00, 0x4D00},
    {"end", key::end, 0x4F00, 0x4F00},
    {"down", key::down, 0x5000, 0x5000},
    {"ins", key::ins, 0x5200, 0x5200},
    {"del", key::del, 0x5300, 0x5300},
    {"grey_left", key::grey_left, 0x4BE0, 0x4B00},
    {"grey_home", key::grey_home, 0x47E0, 0x4700},
    {"grey_del", key::grey_del, 0x53E0, 0x5300},
    {"alt_end", key::alt_end, 0x9F00, 0xFFFF},
    {"f12", key::f12, 0x8600, 0xFFFF},
    {"keypad_enter", key::keypad_enter, 0xE00D, 0x1C0D},
    {"ctrl_break", key::ctrl_break, 0x0000, 0x0000},
};

class KeyCodeTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTest, EnhancedReadDeliversTheBiosWord) {
  const KeyCase& k = GetParam();
  TestHost host({k.key});
  Pc pc(host);
  CpuRegs check = int16(pc, 0x1100);
  // The zero flag has to decide, not AX: Ctrl+Break arrives as the word 0x0000 and is still a key.
  EXPECT_FALSE(check.zero);
  EXPECT_EQ(check.ax(), k.enhanced);
  CpuRegs r = int16(pc, 0x1000);
  EXPECT_EQ(r.ax(), k.enhanced);
  EXPECT_TRUE(int16(pc, 0x1100).zero);
}

TEST_P(KeyCodeTest, OldReadTranslatesOrDrops) {
  const KeyCase& k = GetParam();
  // The z gives the old read something to return when it drops the first key; without it the read
  // would run out of script. F12 (0x8600) is dropped, while grey Left 0x4BE0 becomes 0x4B00 and
  // keypad Enter 0xE00D becomes 0x1C0D.
  TestHost host({k.key, key::ch('z')});
  Pc pc(host);
  CpuRegs r = int16(pc, 0x0000);
  if (k.old == 0xFFFF) {
    EXPECT_EQ(r.ax(), key::ch('z')) << "an enhanced-only key reaches AH=00h";
  } else {
    EXPECT_EQ(r.ax(), k.old);
  }
}

// GoogleTest builds the test names from this string, so names in kKeys must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyCodeTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return i.param.name; });

TEST(KeyboardTest, PowerOnLeavesTheDefaultRingEmptyAndNoShiftKeyDown) {
  TestHost host;
  Pc pc(host);
  // As a BIOS leaves them at 0040:0017..003E and 0040:0080..0083.
  EXPECT_EQ(pc.mem.rd16(0x40, 0x80), 0x1E) << "ring start";
  // 0x1E to 0x3E is 32 bytes, or 16 words. One slot stays unused so that a full ring differs from
  // an empty one, where head equals tail; that leaves 15 keys.
  EXPECT_EQ(pc.mem.rd16(0x40, 0x82), 0x3E) << "ring end";
  EXPECT_EQ(pc.mem.rd16(0x40, 0x1A), 0x1E) << "head";
  EXPECT_EQ(pc.mem.rd16(0x40, 0x1C), 0x1E) << "tail";
  EXPECT_EQ(pc.mem.rd8(0x40, 0x17), 0) << "shift flags";
  EXPECT_EQ(pc.mem.rd8(0x40, 0x18), 0) << "second shift flags";
  EXPECT_EQ(int16(pc, 0x0200).al(), 0) << "AH=02h reads the shift flags";
}

TEST(KeyboardTest, CheckDoesNotRemoveAndReadDoes) {
  TestHost host({key::ch('a'), key::ch('b')});
  Pc pc(host);
  EXPECT_EQ(int16(pc, 0x1100).ax(), 0x1E61);
  EXPECT_EQ(int16(pc, 0x1100).ax(), 0x1E61);
  EXPECT_EQ(int16(pc, 0x1000).ax(), 0x1E61);
  EXPECT_EQ(int16(pc, 0x1100).ax(), 0x3062);
  EXPECT_EQ(int16(pc, 0x1000).ax(), 0x3062);
  CpuRegs r = int16(pc, 0x1100);
  EXPECT_TRUE(r.zero);
  EXPECT_EQ(r.ax(), 0x1100) << "AX untouched without a key";
}

// An old check does remove keys it cannot report, since they would hide the ones behind them. Grey
// Up is only translated for the answer, 0x48E0 to 0x4800, and stays in the ring.
TEST(KeyboardTest, OldCheckSkipsEnhancedOnlyKeys) {
  TestHost host({key::alt_end, key::grey_up});
  Pc pc(host);
  CpuRegs r = int16(pc, 0x0100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax(), 0x4800);
  EXPECT_EQ(pc.keyboard.buffered(), 1) << "Alt+End is gone, grey Up still waits";
}

TEST(KeyboardTest, StoreFillsFifteenSlotsThenRefuses) {
  Pc pc;
  for (int i = 0; i < Keyboard::kCapacity; ++i) {
    EXPECT_EQ(int16(pc, 0x0500, static_cast<uint16_t>(0x1E00 + i)).al(), 0) << i;
  }
  EXPECT_EQ(int16(pc, 0x0500, 0x1234).al(), 1);
  EXPECT_EQ(pc.keyboard.buffered(), 15);
  // First in, first out, many times across the end of the ring.
  uint16_t next_read = 0x1E00, next_store = 0x1E00 + Keyboard::kCapacity;
  // The ring is full when a round starts; the read frees one slot and the store fills it again.
  // Forty rounds on 16 slots take head and tail past the end at least twice.
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(int16(pc, 0x1000).ax(), next_read++);
    ASSERT_EQ(int16(pc, 0x0500, next_store++).al(), 0);
    ASSERT_EQ(int16(pc, 0x0500, 0x1234).al(), 1);
  }
  while (pc.keyboard.buffered() > 0) ASSERT_EQ(int16(pc, 0x1000).ax(), next_read++);
  EXPECT_EQ(next_read, next_store);
  // The head and tail words in the data area stay inside the ring.
  uint16_t head = pc.mem.bda(bda::kKbdHead), tail = pc.mem.bda(bda::kKbdTail);
  EXPECT_GE(head, bda::kKbdRing);
  EXPECT_LT(head, bda::kKbdRingEnd);
  EXPECT_GE(tail, bda::kKbdRing);
  EXPECT_LT(tail, bda::kKbdRingEnd);
}

// The ring is the BIOS data area's: a program that empties it by setting
// head := tail, or stores a key itself and moves the tail, or moves the
// whole ring elsewhere in segment 0040h, sees the BIOS follow.
TEST(KeyboardTest, RingStateLivesInTheBiosDataArea) {
  Pc pc;
  for (uint16_t k : {0x1E61, 0x3062, 0x2E63}) ASSERT_EQ(int16(pc, 0x0500, k).al(), 0);
  pc.mem.set_bda(bda::kKbdHead, pc.mem.bda(bda::kKbdTail));  // flush, as DOS does
  EXPECT_EQ(pc.keyboard.buffered(), 0);
  EXPECT_TRUE(int16(pc, 0x1100).zero);

  // A key put in by hand at the tail.
  const uint16_t tail = pc.mem.bda(bda::kKbdTail);
  pc.mem.set_bda16(tail, 0x2064);
  // The tail steps by one word once the key is in place. Three stores have left it at 0x1E + 6 =
  // 0x24, so 0x26 needs no wrap to the ring start.
  pc.mem.set_bda(bda::kKbdTail, static_cast<uint16_t>(tail + 2));
  EXPECT_EQ(int16(pc, 0x1000).ax(), 0x2064);

  // A ring of 4 slots at 0040:00B0 (3 keys fit), used across its end.
  pc.mem.set_bda(bda::kKbdRingStart, 0xB0);
  pc.mem.set_bda(bda::kKbdRingStop, 0xB8);
  // Head and tail have to move along with the bounds, or they would still point into the default
  // ring. Equal values make the new ring empty.
  pc.mem.set_bda(bda::kKbdHead, 0xB0);
  pc.mem.set_bda(bda::kKbdTail, 0xB0);
  // Three rounds of 3 keys take 9 steps on 4 slots, so the rounds start at 0xB0, 0xB6 and 0xB4,
  // and the last two cross the end.
  for (int round = 0; round < 3; ++round) {
    for (uint16_t i = 0; i < 3; ++i) {
      ASSERT_EQ(int16(pc, 0x0500, static_cast<uint16_t>(0x1E00 + i)).al(), 0) << round << i;
    }
    EXPECT_EQ(int16(pc, 0x0500, 0x1234).al(), 1) << "full at 3 keys";
    EXPECT_EQ(pc.keyboard.buffered(), 3);
    for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(int16(pc, 0x1000).ax(), 0x1E00 + i);
    EXPECT_GE(pc.mem.bda(bda::kKbdHead), 0xB0);
    EXPECT_LT(pc.mem.bda(bda::kKbdHead), 0xB8);
  }
  EXPECT_EQ(pc.mem.bda(bda::kKbdRing, 0), 0x1E61) << "the default ring is left alone";
}

TEST(KeyboardTest, ScriptedKeysWaitForRoomInsteadOfGettingLost) {
  std::vector<ScriptKey> keys;
  for (int i = 0; i < 20; ++i) keys.emplace_back(static_cast<uint16_t>(0x1E00 + i));
  TestHost host(keys);
  Pc pc(host);
  EXPECT_FALSE(int16(pc, 0x1100).zero);
  // All 20 keys are due at once but 15 fit; the other five stay in the script and follow as reads
  // free slots.
  EXPECT_EQ(pc.keyboard.buffered(), 15);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(int16(pc, 0x1000).ax(), 0x1E00 + i);
}

TEST(KeyboardTest, WaitMovesTheClockToTheDueKey) {
  TestHost host({key::after(100, key::ch('a')), key::after(5000, key::esc)});
  Pc pc(host);
  EXPECT_TRUE(int16(pc, 0x1100).zero);
  EXPECT_EQ(int16(pc, 0x1000).ax(), 0x1E61);
  // The read goes to the key's due time, 100, not to 100 ms after the call. The second key is due
  // at 100 + 5000 = 5100.
  EXPECT_EQ(pc.clock.now_ms(), 100u);
  EXPECT_EQ(int16(pc, 0x1000).ax(), key::esc);
  EXPECT_EQ(pc.clock.now_ms(), 5100u) << "delays count from the key before";
}

TEST(KeyboardTest, PollingSeesTheKeyWhenItIsDue) {
  TestHost host({key::after(50, key::enter)});
  Pc pc(host);
  int polls = 0;
  // An empty check has to let virtual time pass, or this loop would stay at the same moment until
  // the poll limit.
  while (int16(pc, 0x1100).zero) {
    ASSERT_LT(++polls, 1000) << "polls never reach the key";
  }
  EXPECT_GE(pc.clock.now_ms(), 50u);
  EXPECT_LE(pc.clock.now_ms(), 51u);
}

TEST(KeyboardTest, WaitWithNothingLeftEndsTheRun) {
  TestHost host({key::enter});
  Pc pc(host);
  std::string why;
  host.on_fatal = [&](const std::string& w) {
    why = w;
    throw std::runtime_error(w);
  };
  EXPECT_EQ(int16(pc, 0x1000).ax(), key::enter);
  EXPECT_THROW(int16(pc, 0x1000), std::runtime_error);
  EXPECT_NE(why.find("keyboard script exhausted"), std::string::npos) << why;
  EXPECT_THROW(int16(pc, 0x0000), std::runtime_error);
  // A check never waits.
  EXPECT_TRUE(int16(pc, 0x1100).zero);
}

TEST(KeyboardTest, LiveSourceTypesWhenRingAndScriptAreEmpty) {
  TestHost host({key::ch('s')});
  Pc pc(host);
  std::vector<uint16_t> typed = {key::f1, key::alt_end};
  int asked = 0;
  host.on_no_key = [&] {
    ++asked;
    if (typed.empty()) return false;
    for (uint16_t k : typed) pc.keyboard.push(k);  // typed while the program waited
    typed.clear();
    return true;
  };
  EXPECT_EQ(int16(pc, 0x1000).ax(), key::ch('s')) << "the script comes first";
  EXPECT_TRUE(int16(pc, 0x1100).zero) << "a check does not wait for the source";
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(int16(pc, 0x1000).ax(), key::f1);
  EXPECT_EQ(int16(pc, 0x1000).ax(), key::alt_end) << "from the ring, without asking again";
  EXPECT_EQ(asked, 1);
  // A source that can type no more ends the wait as an empty script does,
  // and so does one that claims a key but typed none.
  host.on_fatal = [](const std::string& w) { throw std::runtime_error(w); };
  EXPECT_THROW(int16(pc, 0x1000), std::runtime_error);
  EXPECT_EQ(asked, 2);
  // The read has to look in the ring and not rely on the answer alone; otherwise it would go on
  // asking this source for ever.
  host.on_no_key = [&] { return true; };
  EXPECT_THROW(int16(pc, 0x0000), std::runtime_error);
}

TEST(KeyboardTest, TextAndScriptHelpers) {
  std::vector<ScriptKey> s = key::script({key::text("1a"), {key::enter, key::after(7, key::f1)}});
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].ax, 0x0231);
  EXPECT_EQ(s[1].ax, 0x1E61);
  EXPECT_EQ(s[2].ax, key::enter);
  EXPECT_EQ(s[3].ax, key::f1);
  EXPECT_EQ(s[3].delay_ms, 7u);
  EXPECT_EQ(key::alt('x'), 0x2D00);
  EXPECT_EQ(key::alt('1'), 0x7800);
  // 0x84 is negative where char is signed, so widening it without a cut to 8 bits would give
  // 0xFF84.
  EXPECT_EQ(key::ch(static_cast<char>(0x84)), 0x0084) << "an Alt-number character has no scan code";
}

TEST(KeyboardTest, ServicesGoThroughTheInstalledMachine) {
  TestHost host({key::grey_right});
  Pc pc(host);
  // The platform functions take no Pc and reach the one installed here. Declared after pc, this
  // guard is destroyed before it.
  ScopedInstall in(pc);
  uint16_t ax = 0;
  EXPECT_TRUE(platform::kbd_check(&ax));
  EXPECT_EQ(ax, 0x4DE0);
  EXPECT_EQ(platform::kbd_read(), 0x4DE0);
  EXPECT_FALSE(platform::kbd_check(&ax));
  EXPECT_TRUE(platform::kbd_store(key::alt_end));
  EXPECT_EQ(platform::kbd_read(), 0x9F00);
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(platform::kbd_store(key::space));
  EXPECT_FALSE(platform::kbd_store(key::space));
}

}  // namespace
}  // namespace sim
