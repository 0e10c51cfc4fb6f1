// The XMS state screen: version, revision, and the largest free block and
// the total free memory of both queries in B, KB, MB and GB.
#include "xmskappe/xms_info.h"

#include "a_basis/a_basis.h"
#include "platform/runtime.h"
#include "xmskappe/xms_treiber.h"

namespace {

constexpr int16_t O = OHNE_ANGABE;

void weiter(platform::FarPtr text) { anzt(text, O, O, O, O, O, O, O, O, O); }

// BCD word as "03.00".
void bcd(uint16_t wert) {
  byte_in_hex(bAscii, static_cast<uint8_t>(wert >> 8));
  weiter(bAscii);
  weiter(".");
  byte_in_hex(bAscii, static_cast<uint8_t>(wert));
  weiter(bAscii);
}

// 4 GB and more in KB: the byte figure no longer fits 32 bits.
constexpr uint32_t KB_4GB = 0x400000;

// One amount right-aligned in 11 columns behind the cursor. anzv takes a
// signed value; from 2^31 on the digits are formatted here, unsigned, in
// a block of the same name. A byte figure of 4 GB and more would wrap and
// shows ">4294967295" (more bytes than 32 bits count) instead.
void menge(uint32_t v, bool zu_gross) {
  if (v <= 0x7FFFFFFF && !zu_gross) {
    anzv(static_cast<int32_t>(v), O, O, O, O, O, O, O, O, O, 11);
    return;
  }
  platform::FarPtr block = holspei_BS("anzv");
  if (block.is_null()) return;
  char text[12];
  if (zu_gross) {
    textkopie_max(text, ">4294967295", sizeof text);
  } else {
    platform::rt_snprintf(text, sizeof text, "%11lu", static_cast<unsigned long>(v));
  }
  textkopie(block, text);
  weiter(block);
  speifrei(block, "anzv");
}

// A KB amount in bytes, KB, MB and GB; KB, MB and GB come from the KB value.
void mengen(uint32_t kb) {
  menge(kb << 10, kb >= KB_4GB);
  menge(kb, false);
  menge(kb >> 10, false);
  menge(kb >> 20, false);
}

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const
    char kKopf2[] = "  XMS 2                           B         KB         MB         GB";
alignas(1) const
    char kKopf3[] = "  XMS 3                           B         KB         MB         GB";
alignas(1) const char kBlock[] = "Groesster freier Block: ";
alignas(1) const char kGesamt[] = "Gesamter Speicher:      ";

// The screen's rows in order: text at column 2 in its colours, then the
// figure behind it.
enum : uint8_t { NICHTS, BCD, MENGEN };
struct InfoZeile {
  const char* text;
  uint8_t zeile, hg, vg, wert;
};
alignas(InfoZeile) const InfoZeile kZeilen[] = {
    {" allgemeine Info zum Erweiterungspeicher > 1MB   XMS-Funktion (K.P. V1.00)", 2, 14, 0,
     NICHTS},
    {"XMS Version:       ", 4, 15, 0, BCD},
    {"XMS Revisions Nr.: ", 5, 7, 0, BCD},
    {kKopf2, 9, 8, 11, NICHTS},
    {kBlock, 10, 2, 15, MENGEN},
    {kGesamt, 11, 15, 0, MENGEN},
    {kKopf3, 13, 8, 11, NICHTS},
    {kBlock, 14, 10, 0, MENGEN},
    {kGesamt, 15, 15, 0, MENGEN},
    {"  wird nicht unterstuetzt -> keine Speicheranpassung ", 14, 4, 15, NICHTS},
};
constexpr uint8_t kErsteXms3 = 7, kOhneXms3 = 9;

}  // namespace

void xms_info() {
  const uint32_t werte[kOhneXms3 + 1] = {
      0, sXms.wVersion, sXms.wRevision, 0, sXms.wBlock2, sXms.wGesamt2,
      0, sXms.lBlock3,  sXms.lGesamt3,  0};
  // A driver without the XMS 3 query: its note instead of the XMS 3 rows.
  const uint8_t ohne3 = sXms.bFehler3 == 0x80;
  for (uint8_t i = 0; i < kOhneXms3 + ohne3; ++i) {
    if (ohne3 && i == kErsteXms3) i = kOhneXms3;
    const InfoZeile& z = kZeilen[i];
    anzt(z.text, 2, z.zeile, O, O, z.hg, z.vg, O, O, O);
    if (z.wert == BCD) bcd(static_cast<uint16_t>(werte[i]));
    if (z.wert == MENGEN) mengen(werte[i]);
  }
}
