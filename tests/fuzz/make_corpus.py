#!/usr/bin/env python3
"""Writes the generated seed inputs of abasis_fuzz into tests/fuzz/corpus/.

Each seed is one sequence of library calls (encoded as abasis_fuzz.cpp reads
its input: raw 16-bit values as E0h lo hi, bytes as C0h b, 32-bit values as
D0h + 4 bytes, texts as a length byte < 96 and the bytes, or C0h + n for the
n-th long text) on one machine setting. Run it again after changing the
input format.
"""
import os
import struct

OHNE = -32768


def i16(v):
    return bytes([0xE0]) + struct.pack('<h', v)


def b8(v):
    return bytes([0xC0, v & 0xFF])


def i32(v):
    return bytes([0xD0]) + struct.pack('<i', v)


def text(s):
    if isinstance(s, str):
        s = s.encode('latin-1')
    assert len(s) < 96
    return bytes([len(s)]) + s


def long_text(idx, piece):
    return bytes([0xC0 + idx, len(piece) - 1]) + piece


def args(*vals):
    return b''.join(i16(v) for v in vals)


def op(n):
    return bytes([n])


ANZT, RAHMEN, ROLL, CLS, BS, ANZV, ANZVX = 0, 2, 3, 4, 5, 7, 8
SSTART, STREAM, SFARBE, SENDE, SKOMP, CONV, MULTI, BOX, HEAP, BLINK = 9, 10, 12, 13, 14, 15, 16, 17, 18, 19
VIDEO = 20
ZEIT = 0xFC  # time and progress
BSPUSH, BSPOP, BSRESET = 0, 1, 4  # indices into the fuzz target's kinds


def anzt(t, *a):
    return op(ANZT) + t + args(*a)


def calls_display():
    o = b''
    o += anzt(text('abc'), *[OHNE] * 9)
    o += anzt(text('Kein XMS-Treiber\n\ngefunden\n\nbeliebige Taste'), 2, 4, 69, 7, 4, 15, OHNE, OHNE, 0)
    o += anzt(text('ab\ncdef'), 10, 10, OHNE, 3, 1, 14, 0, OHNE, 0)
    o += anzt(text('x'), 5, 5, 20, 3, 2, 15, OHNE, OHNE, 0x400)
    o += anzt(long_text(6, b'Wort '), 1, 1, 30, 4, 7, 0, OHNE, OHNE, 1)  # 2000 characters
    o += anzt(long_text(11, b'ab\n'), 1, 1, OHNE, OHNE, 7, 0, OHNE, OHNE, 0)  # 4000: overflow
    o += anzt(text('rechts'), 75, 2, 10, 1, 0, 7, 0, OHNE, 0)  # too wide
    o += anzt(text('rel'), 0x2002, 0, OHNE, OHNE, OHNE, OHNE, 3, 0, 4)
    o += op(RAHMEN) + args(1, 10, 5, 20, 6, 1, 15, OHNE, 0)
    o += op(RAHMEN) + args(10, 75, 20, OHNE, 9, 0x81, 14, 7, 0x01)
    o += op(ROLL) + args(1, 1, OHNE, OHNE) + bytes([1, 0]) + i16(0) + bytes([0x07])
    o += op(ROLL) + args(75, 1, 10, 5) + bytes([1, 1]) + i16(0) + bytes([0x07])
    o += op(CLS) + args(1, 14, 0)
    o += op(BS) + bytes([BSPUSH]) + i16(OHNE)
    o += anzt(text('ueber dem Schirm'), 1, 1, OHNE, OHNE, 4, 15, OHNE, OHNE, 0)
    o += op(BS) + bytes([BSPOP]) + i16(1)
    o += op(BS) + bytes([BSPOP]) + i16(OHNE)
    o += op(BS) + bytes([0xF0, 0x62]) + i16(OHNE)
    o += op(ANZV) + i32(-5) + args(*[OHNE] * 9) + b8(4)
    o += op(ANZV) + i32(-2147483648) + args(70, 25, OHNE, OHNE, 1, 15, 0, OHNE, 0) + b8(11)
    o += op(ANZVX) + i32(255) + args(*[OHNE] * 9) + b8(9)
    return o


def calls_streams():
    o = b''
    o += op(SSTART) + b''.join(b8(v) for v in (1, 2, 1, 1, 80, 24, 15, 0, 255))
    o += op(STREAM) + text('abc\n\nd\r\nzweite Zeile, die laenger ist als die Breite') + bytes([0])
    o += op(SFARBE) + bytes([0]) + b8(0x81) + b8(14)
    o += op(STREAM) + long_text(7, b'1\n2\n3\n') + bytes([0])
    o += op(SSTART) + b''.join(b8(v) for v in (70, 20, 60, 18, 80, 25, 1, 14, 3))
    o += op(STREAM) + text('x' * 90) + bytes([1])
    o += op(SENDE) + bytes([1])
    o += op(SENDE) + bytes([0])
    o += op(SENDE) + bytes([0xC4])  # number 7
    o += op(SKOMP) + b''.join(b8(v) for v in (1, 2, 1, 1, 80, 24, 15, 0, 255)) + long_text(8, b'Hilfe \n')
    o += op(SKOMP) + b''.join(b8(v) for v in (0, 0, 0, 0, 81, 26, 1, 2, 9)) + text('falsch')
    return o


def calls_conversions():
    o = b''
    o += op(CONV) + bytes([0]) + i32(4095) + b8(11)
    o += op(CONV) + bytes([0]) + i32(-42) + b8(0x85)
    o += op(CONV) + bytes([0]) + i32(-2147483648) + b8(0x7F)
    o += op(CONV) + bytes([1]) + i32(0x1234) + b8(8)
    o += op(CONV) + bytes([1]) + i32(-1) + b8(11)
    o += op(CONV) + bytes([2]) + text('/max=512') + text('/max=')
    o += op(CONV) + bytes([3]) + text('aaab') + text('aab')
    o += op(CONV) + bytes([4]) + text('ab\0cab') + text('ca') + bytes([6])
    o += op(CONV) + bytes([5]) + text('512')
    o += op(CONV) + bytes([5]) + text('12345678901')
    o += op(CONV) + bytes([6]) + text('AB') + text('AB')
    o += op(CONV) + bytes([6]) + text('x') + text('')
    o += op(CONV) + bytes([7]) + text('abc') + text('ABC')
    o += op(CONV) + bytes([8]) + long_text(15, b'ab')
    o += op(CONV) + bytes([9]) + text('anfang ') + text('ende')
    o += op(CONV) + bytes([10]) + text('alt') + text('neu und laenger')
    o += op(CONV) + bytes([11]) + text('abcd') + text('abce') + bytes([4])
    o += op(CONV) + bytes([12]) + text('0a')
    o += op(CONV) + bytes([13]) + bytes([0x0A])
    o += op(CONV) + bytes([14]) + bytes([254, 0]) + text('erstes')
    o += op(CONV) + bytes([14]) + bytes([255, 1]) + text('erstes')
    o += op(CONV) + bytes([15]) + bytes([8])
    return o


def calls_boxes():
    o = b''
    vals = b''.join(i32(v) for v in (100, 30, -1, 5, -2147483648, 2147483647, 0, 1, 2, 3, 4, 5))
    o += op(MULTI) + bytes([0, 2]) + vals + text('Text') + text('asp  | azei')
    o += op(MULTI) + bytes([1, 0xF0, 200]) + vals + text('viele') + text('Werte')
    o += op(MULTI) + bytes([2, 0]) + vals + text('keine') + text('')
    o += op(MULTI) + bytes([3, 0xF0, 255]) + vals + text('') + text('')
    for k in range(12):
        o += op(BOX) + bytes([k]) + text('Meldung\nmit zwei Zeilen') + long_text(0, b'Name ') + i32(1500)
    return o


def calls_heap():
    o = b''
    o += op(HEAP) + bytes([0, 10, 0])   # 0x10000 without YES: refused
    o += op(HEAP) + bytes([0, 10, 1])   # with YES
    o += op(HEAP) + bytes([0, 0, 0])    # 0 bytes
    o += op(HEAP) + bytes([0, 6, 0])    # 2243
    o += op(HEAP) + bytes([2, 1, 7, 0])  # resize to 8006
    o += op(HEAP) + bytes([2, 0, 10, 1])  # resize above 0xFFFF: refused
    o += op(HEAP) + bytes([1, 0])
    o += op(HEAP) + bytes([1, 0])
    o += op(HEAP) + bytes([3, 5])       # never registered
    o += op(HEAP) + bytes([0, 12, 1])   # 0xFFFF0: takes the rest of memory
    o += anzt(text('fast kein Speicher'), 1, 1, OHNE, OHNE, OHNE, OHNE, OHNE, OHNE, OHNE)
    o += op(HEAP) + bytes([0, 13, 1])   # 0xFFFF1
    return o


def calls_blink():
    o = op(BLINK) + bytes([1])
    o += op(CLS) + args(0x81, 14, 1)
    o += anzt(text('oben'), 1, 1, OHNE, OHNE, 0x81, 15, 6, 0, 0)  # upper page, blinkkontr given
    o += op(RAHMEN) + args(0, 1, 1, 80, 25, OHNE, OHNE, 5, OHNE)
    o += op(ROLL) + args(1, 1, 80, 25) + bytes([0, 1]) + i16(2) + bytes([0x1E])
    o += op(BS) + bytes([BSPUSH]) + i16(OHNE)
    o += op(BLINK) + bytes([0])
    o += op(BS) + bytes([BSPUSH]) + i16(OHNE)
    o += op(BLINK) + bytes([1])
    o += op(BS) + bytes([BSPOP]) + i16(OHNE)
    o += op(SSTART) + b''.join(b8(v) for v in (1, 1, 1, 1, 40, 10, 0x81, 14, 0))
    o += op(STREAM) + long_text(9, b'Blinken ') + bytes([0])
    return o


def calls_video():
    o = op(VIDEO) + bytes([0, 5, 0])            # setvideomode(8050, 0)
    o += op(BS) + bytes([BSPUSH]) + i16(OHNE)
    o += anzt(text('50 Zeilen'), 1, 50, OHNE, OHNE, 1, 15, 3, OHNE, 0)
    o += op(VIDEO) + bytes([1, 2, 1])           # 8x16 font behind the stack's back
    o += op(BS) + bytes([BSPOP]) + i16(OHNE)    # a 50-row screen into 25 rows
    o += op(VIDEO) + bytes([0, 0, 1])           # setvideomode(4025) with the state display
    o += op(VIDEO) + bytes([3]) + i16(5) + bytes([1])
    o += op(BLINK) + bytes([1])
    o += op(BS) + bytes([BSPUSH]) + i16(OHNE)
    o += op(VIDEO) + bytes([5])                 # blinken
    o += op(VIDEO) + bytes([4]) + i16(6) + bytes([1])
    o += op(VIDEO) + bytes([2, 0, 1])           # mode 3 by the BIOS, state refreshed
    o += op(BS) + bytes([BSPOP]) + i16(OHNE)    # a blink-mode save restored at 80 columns
    o += op(VIDEO) + bytes([0, 6, 0])           # 8024: wrong code
    o += op(VIDEO) + bytes([7, 1])              # 28 rows via testneuvideo
    o += op(VIDEO) + bytes([8]) + i16(81) + i16(29) + i16(9)
    o += op(VIDEO) + bytes([9])                 # bildzustandanzeige
    o += op(VIDEO) + bytes([6])
    o += op(RAHMEN) + args(1, 1, 1, 80, 28, 1, 15, OHNE, 0)
    return o


def calls_zeit():
    o = op(ZEIT) + bytes([0]) + args(1, 1, OHNE, OHNE, OHNE, OHNE)   # datumuhrzeit, defaults
    o += op(ZEIT) + bytes([0]) + args(72, 23, 1, 14, 8, OHNE)       # no frame, at the edge
    o += op(ZEIT) + bytes([1])                                      # hol_dat_uhr
    o += op(ZEIT) + bytes([2, 2])                                   # warte_in_sek(2)
    o += op(ZEIT) + bytes([3])                                      # schnelltakt
    # anzfortschritt(text, max, akt): value indexes 6 = 100, 0 = 0, 4 = 50, 14 = NaN
    o += op(ZEIT) + bytes([4]) + text('Fortschritt') + bytes([6, 0])
    o += op(ZEIT) + bytes([4]) + text('Fortschritt') + bytes([6, 4])
    o += op(ZEIT) + bytes([4]) + text('Fortschritt') + bytes([6, 6])
    o += op(ZEIT) + bytes([4]) + text('nan') + bytes([14, 1])
    o += op(ZEIT) + bytes([4]) + text('null') + bytes([0, 0])
    o += op(ZEIT) + bytes([5])                                      # murlogo
    o += op(ZEIT) + bytes([0]) + args(0x2002, 0, 3, OHNE, 0x108, OHNE)
    return o


# byte 0: adapter/mode | rows << 2 | page length rule << 4 | memtest 0 (0x40) | mouse (0x80)
# byte 1: free memory index | keys << 3
MACHINES = {
    'vga80': (0x00, 0x00),
    'vga40': (0x01, 0x00),
    'mono': (0x02, 0x00),
    'ega': (0x03, 0x00),
    'rows28': (0x04, 0x00),
    'rows50': (0x08, 0x00),
    'rows50_keep': (0x28, 0x00),
    'rows28_plus256_mouse': (0x94, 0x00),
    'memtest0_enter': (0x40, 0x08),
    'alternating_keys': (0x00, 0x10),
    'low_memory': (0x00, 0x05),
    'tiny_memory': (0x00, 0x07),
}

PROGRAMS = {
    'display': calls_display(),
    'streams': calls_streams(),
    'conversions': calls_conversions(),
    'boxes': calls_boxes(),
    'heap': calls_heap(),
    'blink': calls_blink(),
    'video': calls_video(),
    'zeit': calls_zeit(),
}


# ---- input sessions (operation FDh): keys first, then the session's arguments
INPUT = 0xFD
(K_ENTER, K_ESC, K_BS, K_TAB, K_DEL, K_INS, K_HOME, K_END, K_LEFT, K_RIGHT, K_UP, K_DOWN, K_F1,
 K_CA, K_CE, K_CL, K_CR, K_CO, K_CU, K_CENTER, K_ALTEND, K_SPACE) = range(22)


def keys(*ks):
    b = b''.join(bytes([k]) if isinstance(k, int) else k.encode('latin-1') for k in ks)
    assert len(b) < 96
    return bytes([len(b)]) + b


def editor(k, maxanz, preset, vorgabe, von, bis, hg, vg, spalte, zeile):
    return bytes([INPUT, 0]) + k + bytes([maxanz]) + text(preset) + bytes([vorgabe]) + \
        args(von, bis, hg, vg, spalte, zeile)


def zahl(sub, k, titel, mit, lo, hi):
    return bytes([INPUT, sub]) + k + text(titel) + bytes([mit]) + i32(lo) + i32(hi)


def ansicht(k, art, t, u, *a):
    assert len(a) == 11
    return bytes([INPUT, 3]) + k + bytes([art]) + t + u + args(*a)


def calls_input():
    o = editor(keys('abc', K_LEFT, K_INS, 'x', K_HOME, K_DEL, K_END, K_BS, K_F1, K_SPACE, K_UP,
                    K_DOWN, K_CA, K_CE, K_CL, K_CR, K_CO, K_CU, K_TAB, 'y', K_CENTER,
                    'abcdefghijklmnopqrstuvwxyz', K_ENTER),
               20, '12', 2, 70, 79, 1, 14, 70, 24)
    o += editor(keys('zz', K_ESC), 3, 'abcdef', 9, 10, OHNE, OHNE, OHNE, 10, 5)
    o += editor(keys(K_ENTER), 5, 'abc', 4, 40, 30, 1, 14, 40, 5)
    o += zahl(1, keys('7', K_ENTER, K_SPACE, K_ENTER, K_SPACE, 'ab', K_ENTER, K_SPACE, '3', K_ENTER),
              'anzt-Debug-Auswahl', 1, 1, 4)
    o += zahl(1, keys('99999999999', K_ENTER, K_SPACE, '-2147483648', K_ENTER, K_SPACE, K_F1,
                      K_SPACE, K_ESC),
              'Zahl', 1, -2147483648, 2147483647)
    o += zahl(2, keys('zz', K_ENTER, K_SPACE, '1A', K_ENTER), 'Wert', 0, 0x10, 0xFF)
    o += zahl(2, keys(K_SPACE), 'Wert', 1, -2147483648, 5)
    choices = ('1', K_ENTER, K_SPACE, '2', K_ENTER, K_SPACE, '3', K_ENTER, K_SPACE, '4', K_ENTER,
               K_SPACE, '7', K_ENTER, K_SPACE, K_F1, K_SPACE, K_ESC, K_ENTER, K_ALTEND)
    o += ansicht(keys(*choices), 0, long_text(7, b'ab\ncd '), text(''),
                 1, 1, OHNE, OHNE, 4, 15, OHNE, OHNE, OHNE, 0, 0)
    o += ansicht(keys(K_ESC, K_ENTER, K_ALTEND), 1, text('zeile\n' * 15), text(''),
                 1, 21, 5, OHNE, 0, 8, OHNE, OHNE, OHNE, 0, 0)
    o += ansicht(keys(K_ESC, K_ENTER, K_ENTER, K_ALTEND), 0, text('a b c d e f g h'), text(''),
                 1, 1, 3, 3, 1, 15, OHNE, OHNE, 0x400, 0, 0)
    o += ansicht(keys('1', K_ENTER, K_SPACE, K_ESC), 2, text('ab\ncd'), text('x'),
                 0, 0, 1, 1, 0, 7, 0, OHNE, OHNE, 31, 9)
    o += ansicht(keys(K_SPACE), 3, long_text(11, b'lang\n'), text('Titel\n'),
                 OHNE, OHNE, OHNE, 0, 0, 0, 0, 0, 0, 0, 0)
    return o


# Numbers with trailing garbage, at the 32-bit bound and behind leading
# zeros and blanks, in the decimal and the hex box.
def calls_numbers():
    o = zahl(1, keys('12ab', K_ENTER, K_SPACE, '42x', K_ENTER, K_SPACE, '12 ', K_ENTER),
             'Zahl', 1, -2147483648, 2147483647)
    o += zahl(1, keys('4294967297', K_ENTER, K_SPACE, '3000000000', K_ENTER, K_SPACE,
                      '04294967297', K_ENTER, K_SPACE, ' 7', K_ENTER),
              'Zahl', 1, -2147483648, 2147483647)
    o += zahl(1, keys('2147483647', K_ENTER, K_SPACE, '-2147483649', K_ENTER, K_SPACE, '4294967295', K_ENTER),
              'Zahl', 0, 0, 2147483647)
    o += zahl(2, keys('20zz', K_ENTER, K_SPACE, 'FFFFFFFF1', K_ENTER, K_SPACE, ' 1A ', K_ENTER),
              'Wert', 0, 0, 0x7FFFFFFF)
    return o


def write_input_seeds(out):
    prog = calls_input()
    for mname in ('vga80', 'vga40', 'mono', 'rows50', 'low_memory', 'tiny_memory'):
        m, k = MACHINES[mname]
        with open(os.path.join(out, f'input-{mname}'), 'wb') as f:
            f.write(bytes([m, k]) + prog)
    with open(os.path.join(out, 'numbers-vga80'), 'wb') as f:
        f.write(bytes(MACHINES['vga80']) + calls_numbers())


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
    # Only its own seeds are written over; the others there (menu-*, ...)
    # were found or made by hand and stay.
    os.makedirs(out, exist_ok=True)
    for pname, prog in PROGRAMS.items():
        for mname, (m, k) in MACHINES.items():
            if pname == 'conversions' and mname not in ('vga80', 'ega'):
                continue
            with open(os.path.join(out, f'{pname}-{mname}'), 'wb') as f:
                f.write(bytes([m, k]) + prog)
    # Keys from the input: Enter, Esc, Alt+End mixed, then a box and a frame.
    keys = bytes([0x00, 0x18, 6, 0, 2, 1, 0, 3, 1])
    with open(os.path.join(out, 'keys-from-input'), 'wb') as f:
        f.write(keys + calls_boxes()[:60] + op(RAHMEN) + args(0, 1, 1, 1, 1, 0, 7, 0, 0))
    write_input_seeds(out)


if __name__ == '__main__':
    main()
