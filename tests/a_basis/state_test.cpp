// The library's state as a whole: library_reset gives every record the
// value a program finds when DOS starts it, and frees nothing.
#include "a_basis/state.h"

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/support/abasis.h"

namespace {

struct Record {
  const char* name;
  void* at;
  size_t size;
  void (*dirty)(void* at, size_t size);
};
// Every byte changed; far pointers by assignment (the hosted one has padding
// that no assignment touches).
void dirty_bytes(void* at, size_t size) { memset(at, 0xA5, size); }
void dirty_pointers(void* at, size_t size) {
  auto* p = static_cast<platform::FarPtr*>(at);
  for (size_t i = 0; i < size / sizeof *p; ++i) p[i] = platform::FarPtr::at(0xA5A5, 0xA5A5);
}
template <class T>
Record record(const char* name, T& x) {
  return {name, &x, sizeof x, dirty_bytes};
}
Record record(const char* name, platform::FarPtr& x) {
  return {name, &x, sizeof x, dirty_pointers};
}
template <size_t N>
Record record(const char* name, platform::FarPtr (&x)[N]) {
  return {name, &x, sizeof x, dirty_pointers};
}

// The library's globals.
std::vector<Record> records() {
  return {record("vga", vga),
          record("besy", besy),
          record("basis", basis),
          record("wBsOffset", wBsOffset),
          record("wBsSegment", wBsSegment),
          record("sAdr", sAdr),
          record("bCurspos", bCurspos),
          record("bCendNachIni", bCendNachIni),
          record("sBsStapel", sBsStapel),
          record("sAnzStream", sAnzStream),
          record("epuffer", epuffer),
          record("bDebugAktiv", bDebugAktiv),
          record("speiptr", speiptr),
          record("memtest", memtest),
          record("maxmemfrei", maxmemfrei),
          record("minmemfrei", minmemfrei),
          record("sMenuOffen", sMenuOffen),
          record("bMenuAnz", bMenuAnz),
          record("bFortLaeuft", bFortLaeuft),
          record("bFortAktiv", bFortAktiv),
          record("wFortSpalte", wFortSpalte),
          record("wFortZeile", wFortZeile),
          record("wFortBreite", wFortBreite),
          record("wFortPos", wFortPos),
          record("wFortZiel", wFortZiel)};
}

std::vector<std::string> snapshot() {
  std::vector<std::string> s;
  for (const Record& r : records()) s.emplace_back(static_cast<const char*>(r.at), r.size);
  return s;
}

// Taken while the program loads, before any test has run: the start values.
const std::vector<std::string> kStart = snapshot();

class LibraryState : public abtest::Fixture {};

TEST_F(LibraryState, ResetGivesEveryRecordItsStartValue) {
  EXPECT_EQ(memtest, 1);
  EXPECT_EQ(minmemfrei, 0x7FFFFFFFu);
  for (const Record& r : records()) r.dirty(r.at, r.size);
  library_reset();
  const std::vector<std::string> now = snapshot();
  const std::vector<Record> rs = records();
  for (size_t i = 0; i < rs.size(); ++i) EXPECT_EQ(now[i], kStart[i]) << rs[i].name;
}

TEST_F(LibraryState, HeapBlocksCountsWhatIsStillRegisteredAndResetFreesNothing) {
  machine();
  EXPECT_EQ(library_heap_blocks(), 0);
  const platform::FarPtr a = holspei(100, "eins", 0);
  const platform::FarPtr b = holspei(200, "zwei", 0);
  ASSERT_FALSE(a.is_null());
  ASSERT_FALSE(b.is_null());
  EXPECT_EQ(library_heap_blocks(), 2);
  speifrei(a, "eins");
  EXPECT_EQ(library_heap_blocks(), 1);
  const uint32_t gehalten = pc().dos.held_paragraphs();
  library_reset();
  EXPECT_EQ(library_heap_blocks(), 0);
  EXPECT_TRUE(speiptr.is_null());
  EXPECT_EQ(vga.bInitDprint, 0);
  // The blocks are forgotten, not released: DOS still holds them.
  EXPECT_EQ(pc().dos.held_paragraphs(), gehalten);
  // The next registration starts a registry of its own.
  const platform::FarPtr c = holspei(300, "drei", 0);
  ASSERT_FALSE(c.is_null());
  EXPECT_EQ(library_heap_blocks(), 1);
  EXPECT_NE(c, b);
}

}  // namespace
