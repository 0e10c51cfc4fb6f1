// Key codes as the library reads them from the keyboard BIOS, keys typed
// by the simulated PC's script.
#include "a_basis/input/taste.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/sim/pc.h"
#include "tests/support/test_host.h"

namespace {

namespace key = sim::key;

// Each call of type_key gives the test a fresh machine with its own keyboard script, so no key and
// no clock time carries over from one table row to the next.
class Taste : public ::testing::Test {
 protected:
  void type_key(const std::vector<sim::ScriptKey>& keys) {
    // The old machine is taken out of use and destroyed before host_ is replaced, because Pc is
    // built on a reference to that host.
    sim::install(nullptr);
    pc_.reset();
    host_ = std::make_unique<sim::TestHost>(keys);
    // Turns a fatal stop of the machine into an exception, which WaitWithNoKeyLeftEndsTheRun
    // expects once the script has run out.
    host_->on_fatal = [](const std::string& why) { throw std::runtime_error(why); };
    pc_ = std::make_unique<sim::Pc>(sim::Profile(), *host_);
    sim::install(pc_.get());
  }
  // After this the members go in reverse order of declaration, pc_ before the host_ it refers to.
  void TearDown() override { sim::install(nullptr); }
  std::unique_ptr<sim::TestHost> host_;  // outlives the machine
  std::unique_ptr<sim::Pc> pc_;
};

TEST_F(Taste, CodesOfTheKeysTheLibraryKnows) {
  struct Fall {
    uint16_t bios;
    uint16_t code;
    uint8_t zeichen;  // getch1
  } const cases[] = {
      {key::enter, taste::ENTER, 0x0D},
      {key::esc, taste::ESC, 0x1B},
      {key::ch('a'), 0x0061, 0x61},
      {key::backspace, taste::BACKSPACE, 0x08},
      {key::tab, taste::TAB, 0x09},
      {key::ctrl('a'), taste::CTRL_A, 0x01},
      {key::ctrl('e'), taste::CTRL_E, 0x05},
      {key::ctrl('l'), taste::CTRL_L, 0x0C},
      {key::ctrl('o'), taste::CTRL_O, 0x0F},
      {key::ctrl('r'), taste::CTRL_R, 0x12},
      {key::ctrl('u'), taste::CTRL_U, 0x15},
      {key::f1, taste::F1, 0},
      {key::alt_end, taste::ALT_ENDE, 0},
      {key::home, taste::POS1, 0},
      {key::grey_home, taste::POS1, 0},
      {key::up, taste::HOCH, 0},
      {key::grey_up, taste::HOCH, 0},
      {key::left, taste::LINKS, 0},
      {key::grey_left, taste::LINKS, 0},
      {key::grey_right, taste::RECHTS, 0},
      {key::grey_end, taste::ENDE, 0},
      {key::grey_down, taste::RUNTER, 0},
      {key::grey_ins, taste::EINFG, 0},
      {key::grey_del, taste::ENTF, 0},
      {key::ctrl_break, 0x0000, 0},
      {0x00E0, 0x0000, 0},     // character E0h typed as Alt+224
      {0x0082, 0x0082, 0x82},  // a code page 437 letter through its Alt-number
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(testing::Message() << "BIOS word " << std::hex << f.bios);
    // Three copies, since each of the three reads below takes one key out. For F1 the first two
    // give taste::F1 and getch1 gives 0, as the key has no character.
    type_key({f.bios, f.bios, f.bios});
    EXPECT_EQ(in_taste_halt(), f.code);
    EXPECT_EQ(getch2(), f.code);
    EXPECT_EQ(getch1(), f.zeichen);
  }
}

TEST_F(Taste, TestTakesAWaitingKeyOnlyOnce) {
  type_key({key::ch('x')});
  EXPECT_EQ(in_taste_test(), 0x0078);
  EXPECT_EQ(in_taste_test(), 0) << "the key was taken out";
}

TEST_F(Taste, TestWithNothingTypedReturnsAtOnce) {
  type_key({});
  EXPECT_EQ(in_taste_test(), 0);
  EXPECT_LT(pc_->clock.now_ms(), 10u) << "no waiting";
}

TEST_F(Taste, CtrlBreakCannotBeToldFromNoKey) {
  type_key({key::ctrl_break});
  EXPECT_EQ(in_taste_test(), 0);
  EXPECT_EQ(pc_->keyboard.buffered(), 0) << "it was still taken out";
}

TEST_F(Taste, TestSeesAKeyOnlyWhenItIsTyped) {
  // The key is due at 500 ms, so the test call, which does not wait, still finds nothing.
  type_key({key::after(500, key::enter)});
  EXPECT_EQ(in_taste_test(), 0);
  EXPECT_EQ(getch2(), taste::ENTER) << "the wait moves the clock on to the key";
  EXPECT_GE(pc_->clock.now_ms(), 500u);
}

TEST_F(Taste, WaitWithNoKeyLeftEndsTheRun) {
  type_key({key::enter});
  EXPECT_EQ(getch2(), taste::ENTER);
  EXPECT_THROW(getch2(), std::runtime_error);
}

// The low byte decides: 1E61h holds the character 61h and loses its scan code; 4BE0h holds the E0h
// of a grey key, which is cleared, leaving 4B00h; 3B00h has no character and stays.
TEST(TasteNormal, OnlyCharacterKeysLoseTheirScanCode) {
  EXPECT_EQ(taste_normal(0x1E61), 0x0061);
  EXPECT_EQ(taste_normal(0x4BE0), 0x4B00);
  EXPECT_EQ(taste_normal(0x3B00), 0x3B00);
  EXPECT_EQ(taste_normal(0xE00D), 0x000D);  // keypad Enter
}

}  // namespace
