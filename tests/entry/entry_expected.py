#!/usr/bin/env python3
"""Expected values for tests/entry, computed independently of the program.

Run: python3 entry_expected.py > entry_expected.txt
"""
import struct


def nibble_byte(slot_hi_code, slot_lo_code):
    # Odd slot: high half of byte (p - 1) // 2; even slot: low half.
    return (slot_hi_code << 4) | slot_lo_code


def f32_bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def f64_bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def typed_picked(text, n):
    keep = ''
    for c in text:
        if c.isdigit() or c in ',-':
            if c in ',-' and keep and keep[-1] in ',-':
                continue
            keep += c
    out = []
    for item in keep.split(','):
        if not item.strip('-'):
            continue
        parts = [p for p in item.split('-')[:2]]
        a = int(parts[0]) if parts[0] else None
        b = int(parts[1]) if len(parts) > 1 and parts[1] else a
        if a is None:
            a = b
        a, b = min(a, n), min(b, n)
        step = 1 if a <= b else -1
        for k in range(a, b + step, step):
            if k >= 1 and k not in out and len(out) < 1000:
                out.append(k)
    return out


def typed_select(text, n):
    keep = ''
    for c in text:
        if c.isdigit() or c in ',-':
            if c in ',-' and keep and keep[-1] in ',-':
                continue
            keep += c
    out = []
    for item in keep.split(','):
        if not item.strip('-'):
            continue
        parts = item.split('-')[:2]
        a = int(parts[0]) if parts[0] else None
        b = int(parts[1]) if len(parts) > 1 and parts[1] else a
        if a is None:
            a = b
        a, b = min(a, n), min(b, n)
        for k in range(max(a, 1), b + 1):
            if k not in out:
                out.append(k)
    return out


print('4-bit byte for slot 5 = 3, slot 6 = 7 (min 1):', hex(nibble_byte(3, 7)), 'at byte', (5 - 1) // 2)
print('float 2.5 bits:', hex(f32_bits(2.5)))
print('double missing bits (float -9e20 widened):',
      hex(f64_bits(struct.unpack('<f', struct.pack('<f', -9.0e20))[0])))
print('MR "01" of 4 answers, width 52 stored:', repr('01' + ' ' * 50)[:8], '... read', '01**')
for text, n in [('1-3,45,102', 200), ('1-3,45,102', 50), ('5-3', 50), ('1,,2--3', 50)]:
    print('picked', repr(text), n, '->', typed_picked(text, n))
    print('select', repr(text), n, '->', typed_select(text, n))
values = [2.0, -9.0e20, 7.5, 2.0, 10.0]
print('numbers largest first, missing last:', sorted(values, reverse=True))
texts = ['b', 'a', 'C', 'Bz', 'D']
print('texts ignoring case:', sorted(range(len(texts)), key=lambda i: texts[i].lower()))
print('edit width float 2 decimals, range -5 .. 250:', max(len('%d' % -5), len('%d' % 250)) + 2 + 1)
print('edit width codes 1 .. 15:', max(len('%d' % 1), len('%d' % 15)))
print('rescan at 2 decimals:', '%.2f %.2f' % (2.625, 7.875))


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def digits(x, decimals):
    # The digits of x printed with the decimals: no sign, no point, no leading zeros, at least 1.
    printed = '%.*f' % (decimals, abs(x))
    return max(1, len(printed.replace('.', '').lstrip('0')))


def typed_number(typed, decimals, double=False):
    # A float field holds 7 digits, a double 15, at the variable's decimals; a sign and a point
    # are no digits. A float is also judged as it keeps the value. A value needing more is
    # refused whole, with its print named.
    x = float(typed)
    limit = 15 if double else 7
    if digits(x, decimals) > limit or (not double and digits(f32(x), decimals) > limit):
        return 'refused: ' + '%.*f' % (decimals, x)
    return 'stored, shown ' + '%.*f' % (decimals, x if double else f32(x))


for typed, decimals in [('12345678', 0), ('1234567', 0), ('-1234567', 0), ('-12345678', 0),
                        ('-123456', 0), ('9999999', 0), ('10000000', 0),
                        ('25000000000', 2), ('1234567.89', 2), ('12345.678', 2),
                        ('99999.99', 2), ('-99999.99', 2), ('25000.50', 2), ('100000', 2),
                        ('-100000', 2), ('99999.996', 2), ('2500000', 1), ('7.5', 1),
                        ('0.00001', 5), ('-0.12345', 5)]:
    print('typed into a float of %d decimals %r:' % (decimals, typed), typed_number(typed, decimals))
for typed in ['250000000000000', '-999999999999999', '1000000000000000']:
    print('typed into a double of 0 decimals %r:' % typed, typed_number(typed, 0, True))
print('typed into a double of 2 decimals %r:' % '-9999999999999.99',
      typed_number('-9999999999999.99', 2, True))


def column_locked(low, high, decimals):
    # An entry column of a float with both bounds is locked when a bound, as the float it is
    # stored as, needs more than 7 digits at the decimals.
    return digits(f32(low), decimals) > 7 or digits(f32(high), decimals) > 7


def edit_width(low, high, decimals):
    if column_locked(low, high, decimals):
        return -1
    return max(len('%.*f' % (decimals, f32(low))), len('%.*f' % (decimals, f32(high))))


for low, high, decimals in [(0, 99999.99, 2), (0, 100000.0, 2), (-99999.99, 0, 2),
                            (-100000.0, 0, 2), (-1234567, 12, 0), (-12345678, 12, 0),
                            (0, 9999999, 0), (0, 10000000, 0), (-127.25, -66.98, 4),
                            (-1000.0, 0, 4), (0, 99999.5, 2), (0, 1000, 4), (-5, 250, 2)]:
    print('float bounds %r .. %r at %d decimals: %s, edit width %d'
          % (low, high, decimals, 'locked' if column_locked(low, high, decimals) else 'editable',
             edit_width(low, high, decimals)))


# Pixel widths of a column's number ends in a font whose digits are 7 pixels wide, the sign 4
# and the point 3; the column keeps 4 pixels each side.
def text_px(t):
    return sum(7 if c.isdigit() else 4 if c == '-' else 3 for c in t)


for ends in [('-12345678901234.0', '987654321098765.0'), ('0.0', '987654321098765.0'),
             ('-1.0', '12.0')]:
    print('column for ends', ends, ':', max(text_px(t) for t in ends) + 8)


def pasted_number(pasted, decimals, double=False):
    # A pasted number is held to the typed rule. Into a double a value the field holds as it
    # stands (copied from a cell of the variable) is taken: stored, the field gives back the
    # same print. A float takes nothing longer than typing does.
    verdict = typed_number(pasted, decimals, double)
    if verdict.startswith('stored') or not double:
        return verdict
    if '%.*f' % (decimals, float(pasted)) == pasted.strip():
        return 'stored, shown ' + pasted.strip()
    return verdict


for pasted, decimals in [('123456789012', 3), ('71.5', 3), ('123456790528.000', 3),
                         ('123456789012.000', 3), ('12345678', 0), ('123456789', 0),
                         ('-1234567', 0), ('25000.50', 2), ('99999.99', 2)]:
    print('pasted into a float of %d decimals %r:' % (decimals, pasted),
          pasted_number(pasted, decimals))
for pasted in ['1234567890123456', '1000000000000000', '1234567890123457.5']:
    print('pasted into a double of 0 decimals %r:' % pasted, pasted_number(pasted, 0, True))
print('float kept for 123456789012:', '%.3f' % f32(123456789012.0))
