// anzt: the one text output of the library. Resolves and checks its
// arguments, lays the text out, writes it on the page and in blink mode on
// the partner page, leaves the cursor behind it and waits in step mode.
#include "a_basis/display/anzeige.h"

#include "a_basis/heap/speicher.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"

using platform::FarPtr;

namespace {

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const char kSpalten[] = "Was soll diese Anzahl Spalten ?\n ";
alignas(1) const char kZeilen[] = "Was soll diese Anzahl Zeilen ?\n ";
alignas(1) const
    char kBreit[] = "Und nun bemuehe Zahlenfee\n \n(Startzeile auch relativ Berechnung) ";
alignas(1) const char kBreitText[] =
    "Und nun bemuehe Zahlenfee\n \n(Startzeile auch relativ Berechnung)\n \nDie Anzahl Spalten "
    "wurde aus der Textlaenge ermittelt\n - eventuell Zeilenumbruch einfuehren oder Anzahl "
    "Spalten angeben";
alignas(1) const char kBreitNamen[] =
    "aktuelle Startspalte   |    Anzahl Spalten    |    max. Bildschirmspalten";
alignas(1) const
    char kTief[] = "Und nun bemuehe Zahlenfee\n \n(Startzeile auch relativ Berechnung)";
alignas(1) const char kTiefNamen[] = "Startzeile  ||  Anzahl Zeilen  ||  max. Bildschirmzeilen";
alignas(1) const char kPasstA[] =
    "Ihr Text passt nicht auf den Bildschirm\n \n ohne Zeilen- und Spaltenzentrierung";
alignas(1) const char kPasstB[] =
    "Ihr Text passt nicht auf den Bildschirm\n \n Zeilenzentr.- NEIN  /  Spaltenzentr.- JA ";
alignas(1) const char kPasstC[] =
    "Ihr Text passt nicht in ihr Fenster\n\nZeilenzentr.- JA  /  Spaltenzentr.- JA ";

// ANZ_FENSTER: the window is cleared before the text is written.
void loeschen(int16_t s0, int16_t z0, int16_t asp, int16_t azei, uint16_t attr, int16_t seite,
              const char* name) {
  const uint16_t n = static_cast<uint16_t>(asp * azei);
  const FarPtr blk = holspei(n + 2u, name, 0);
  if (blk.is_null()) return;
  platform::far_fill(blk, ' ', n);
  blk.put8(n, 0);
  murprint(blk, static_cast<uint16_t>(s0), static_cast<uint16_t>(z0), static_cast<uint16_t>(asp),
           attr, seite);
  speifrei(blk, name);
}

// Not given: the current colour; given: it becomes the current one.
void farbe_aufloesen(int16_t* farbe, uint8_t* aktuell) {
  if (*farbe == OHNE_ANGABE) {
    *farbe = *aktuell;
  } else {
    *aktuell = static_cast<uint8_t>(*farbe);
  }
}

}  // namespace

void anzt(FarPtr text, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
          int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags) {
  // holspei_BS's block, its size kept: anzspei_BS initialises the library
  // and gives (R + 3) * C + 3 bytes.
  const FarPtr name("anzt");  // built once for every call below
  const uint32_t groesse = anzspei_BS();
  const FarPtr puffer = holspei(groesse, name, 0);
  if (puffer.is_null()) return;
  (blinkkontr == OHNE_ANGABE ? korrstart : korrstartohnebli)(&spalte, &zeile, &seite, name);
  const int16_t C = static_cast<int16_t>(vga.wSpalten), R = vga.bZeilen;
  // korrstart falls back to the cursor record, which may itself be off the
  // screen (restored from another geometry): the start stays on the screen.
  if (spalte < 1 || spalte > C) spalte = 1;
  if (zeile < 1 || zeile > R) zeile = 1;

  uint16_t zentr = 0;
  if (asp == OHNE_ANGABE) {
    asp = static_cast<int16_t>(C + 1 - spalte);
  } else {
    zentr = ZENTR_SP;
  }
  if (azei == OHNE_ANGABE) {
    azei = static_cast<int16_t>(R + 1 - zeile);
  } else {
    zentr |= ZENTR_ZEI;
  }
  if (zentr == ZENTR_ZEI) {  // width of the widest line
    uint16_t w = asplaenge(text);
    if (w != 0) {
      if (w > 0x7FFF) w = 0x7FFF;  // stays a positive width; the check below reports it
      asp = static_cast<int16_t>(w);
      zentr |= ZENTR_SP | ZENTR_TEXTBREITE;
    } else {
      zentr |= ZENTR_SP;
    }
  }

  farbe_aufloesen(&hg, &vga.bFarbeHg);
  farbe_aufloesen(&vg, &vga.bFarbeVg);

  if (flags & ANZ_LINKS) zentr |= ZENTR_LINKS;
  if (flags & ANZ_FENSTER) zentr = static_cast<uint16_t>((zentr & ~7u) | ZENTR_FENSTER);

  // Range checks; each reports and goes on with a corrected value.
  const bool breite_gegeben =
      (zentr & (ZENTR_SP | ZENTR_TEXTBREITE)) == ZENTR_SP || (zentr & ZENTR_FENSTER);
  if (breite_gegeben && (asp < 1 || asp > C)) {
    anzerrv(kSpalten, "asp", asp);
    asp = C;
  }
  if (azei < 1 || azei > R) {
    anzerrv(kZeilen, "azei", azei);
    azei = R;
  }
  // A given width, or one taken from the text (ZENTR_TEXTBREITE).
  if ((zentr & (ZENTR_SP | ZENTR_FENSTER)) && spalte + asp > C + 1) {
    anzerrvv((zentr & ZENTR_TEXTBREITE) ? kBreitText : kBreit, kBreitNamen, 3,
             static_cast<int32_t>(spalte), static_cast<int32_t>(asp), static_cast<int32_t>(C));
    asp = static_cast<int16_t>(C + 1 - spalte);
  }
  if ((zentr & (ZENTR_ZEI | ZENTR_FENSTER)) && zeile + azei > R + 1) {
    anzerrvv(kTief, kTiefNamen, 3, static_cast<int32_t>(zeile), static_cast<int32_t>(azei),
             static_cast<int32_t>(R));
    azei = static_cast<int16_t>(R + 1 - zeile);
  }

  // A box above may have refreshed the screen state from the BIOS: a
  // screen grown since the buffer was taken would not fit it.
  if (anzspei_BS() > groesse) {
    speifrei(puffer, name);
    return;
  }
  uint16_t laenge;  // bytes in the buffer, which murprint then need not count
  uint16_t n = textzentrier_n(puffer, text, spalte, asp, azei, zentr, &laenge);
  const int16_t s0 = static_cast<int16_t>(spalte - 1), z0 = static_cast<int16_t>(zeile - 1);

  // The case, also the diagnostic view's origin: no window (the text flows
  // over whole rows), columns only, or a window.
  const uint8_t fall = (zentr & (ZENTR_SP | ZENTR_ZEI | ZENTR_TEXTBREITE | ZENTR_FENSTER)) == 0
                           ? DEBUG_OHNE_FENSTER
                       : (zentr & (ZENTR_ZEI | ZENTR_FENSTER)) == 0 ? DEBUG_SPALTEN
                                                                    : DEBUG_FENSTER;
  const int16_t breite = fall == DEBUG_OHNE_FENSTER ? C : asp;
  // Cells from the start cell to the window's (without one: the screen's) end.
  const uint16_t K = static_cast<uint16_t>(fall == DEBUG_OHNE_FENSTER ? azei * C - s0 : asp * azei);
  if (n > K) {
    const bool melden = fall != DEBUG_FENSTER || !(flags & ANZ_SCHNEIDEN);
    // The diagnostic view before the cut: it shows the whole layout.
    if (melden) {
      anztdebug(text, puffer, s0, z0, asp, azei, hg, vg, seite, blinkkontr, flags, zentr, fall);
    }
    puffer.put8(K, 0);
    n = K;
    laenge = K;
    if (melden) {
      if (fall == DEBUG_FENSTER) {
        anzerrvv(kPasstC, "asp  | azei", 2, static_cast<int32_t>(asp), static_cast<int32_t>(azei));
      } else {
        anzerrt(fall == DEBUG_OHNE_FENSTER ? kPasstA : kPasstB);
      }
    }
  }

  // The block lies inside the page: rows z0 .. z0 + azei - 1 <= R - 1 and
  // columns s0 .. s0 + breite - 1 <= C - 1 (case 1 writes whole rows).
  int16_t p = seite;
  for (uint8_t bli = 0;; bli = 1) {
    const uint16_t attr = farbe(hg, vg);
    if (zentr & ZENTR_FENSTER) loeschen(s0, z0, asp, azei, attr, p, bli ? "anzt_3" : "anzt_2");
    murprint_n(puffer, laenge, static_cast<uint16_t>(s0), static_cast<uint16_t>(z0),
               static_cast<uint16_t>(breite), attr, p);
    if (bli || besy.bBlinkModus != 1) break;
    // The partner of a lower page; an upper page (blink control given) or a
    // single page has none inside the video pages.
    const int16_t halb = bs_halb();
    if (halb == 0 || seite + halb > vga.bMaxSeite) break;
    p = static_cast<int16_t>(seite + halb);
    farbebli(&hg, &vg);
  }

  // Cursor behind the text: without a window it counts from the row start,
  // with columns only from the window column, with a window it goes below it.
  const uint16_t q = static_cast<uint16_t>(fall == DEBUG_OHNE_FENSTER ? n + s0
                                           : fall == DEBUG_SPALTEN    ? n
                                                                      : K);
  const uint16_t b = static_cast<uint16_t>(breite);
  zeile = static_cast<int16_t>(z0 + 1 + q / b);
  if (zeile > R) zeile = 1;
  spalte = static_cast<int16_t>((fall == DEBUG_OHNE_FENSTER ? 0 : s0) + 1 + q % b);
  scurs(spalte, zeile, seite);

  // Step mode: a key after every output; Alt+End ends it.
  if ((besy.wDebugFlags & 1) && getch2() == taste::ALT_ENDE) besy.wDebugFlags &= ~1u;
  speifrei(puffer, name);
}

void anzt_fenster(FarPtr text, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei,
                  uint8_t farben, int16_t flags) {
  anzt(text, spalte, zeile, asp, azei, farben >> 4, farben & 15, OHNE_ANGABE, OHNE_ANGABE, flags);
}
