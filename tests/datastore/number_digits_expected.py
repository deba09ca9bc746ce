#!/usr/bin/env python3
"""Expected answers of NeedsMoreDigits for a float (7 digits) and a double (15 digits),
computed independently of the program with Python's struct.

A value needs more digits than its variable holds when, printed with the variable's decimals,
it takes more digits than the kind holds (sign, point and leading zeros not counted), or, for a
float, when the nearest 32-bit float printed with those decimals is not the same print.

Run: python3 number_digits_expected.py > number_digits_expected.txt
"""
import struct


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def digits(printed):
    return max(1, len(printed.lstrip('-').replace('.', '').lstrip('0')))


def needs_more(text, decimals, kind):
    printed = '%.*f' % (decimals, float(text))
    held = 7 if kind == 3 else 15
    if digits(printed) > held:
        return True
    if kind == 3 and '%.*f' % (decimals, f32(float(printed))) != printed:
        return True
    return False


CASES = [
    # The largest 7-digit value at each decimals a float may carry.
    ('9999999', 0), ('999999.9', 1), ('99999.99', 2), ('9999.999', 3), ('999.9999', 4),
    ('99.99999', 5), ('9.999999', 6), ('0.9999999', 7), ('0.09999999', 8),
    ('0.009999999', 9), ('0.0009999999', 10), ('0.00009999999', 11),
    ('0.000009999999', 12), ('0.0000009999999', 13), ('0.0000000999999', 13),
    ('-0.0009999999', 10), ('0.0009765625', 10), ('0.0009999997', 10),
    # Seven digits a float's spacing outgrows (wider than the last decimal there).
    ('0.0009765629', 10), ('-0.0009765636', 10), ('0.0000009536746', 13),
    # Eight digits, and the edges of sign, zero and rounding.
    ('10000000', 0), ('-9999999', 0), ('-10000000', 0), ('0', 0), ('-0', 0), ('0.5', 0),
    ('-0.004', 2), ('99999.996', 2), ('25000.50', 2), ('-127.2500', 4), ('16777217', 0),
]
DOUBLE_CASES = [
    ('999999999999999', 0), ('1000000000000000', 0), ('-999999999999999', 0),
    ('9999999999999.99', 2), ('99.9999999999999', 13), ('100.0000000000000', 13),
    ('0.0009999999999999', 13),
]

for text, decimals in CASES:
    print('float %s at %d decimals: %s' % (text, decimals,
                                           'needs more' if needs_more(text, decimals, 3) else 'held'))
for text, decimals in DOUBLE_CASES:
    print('double %s at %d decimals: %s' % (text, decimals,
                                            'needs more' if needs_more(text, decimals, 4) else 'held'))
