#!/usr/bin/env python3
"""Compares the JSON codec with Python's json module on random lines.

Usage: differential_check.py REENCODE_TOOL [--lines N] [--seed S] [--wtf8]

Generates JSON texts, valid and nearly valid, feeds them to REENCODE_TOOL (one
per line on stdin; it prints the re-serialisation or ERROR per line) and checks
each answer against json.dumps(json.loads(line)), or ERROR where Python
rejects the line (bytes that are not UTF-8 included).

With --wtf8 (the tool given --wtf8 too), texts also hold raw lone surrogates,
alone and beside escaped ones, as a host's replies may: the model reads each
raw surrogate as the UTF-16 unit it stands for, as a UTF-16 text would, and
refuses a raw pair of them, which is no WTF-8.
"""

import argparse
import json
import random
import re
import struct
import subprocess
import sys

sys.set_int_max_str_digits(0)

# Blanks between tokens; LF is left out because it separates the lines.
BLANKS = [" ", "\t", "\r"]


# A high surrogate directly followed by a low one, both raw: a pair that WTF-8
# must spell as one four-byte character.
RAW_PAIR = re.compile(rb"\xed[\xa0-\xaf][\x80-\xbf]\xed[\xb0-\xbf][\x80-\xbf]")


class Generator:
    def __init__(self, rng, wtf8):
        self.rng = rng
        self.wtf8 = wtf8

    def blank(self):
        if self.rng.random() < 0.8:
            return ""
        return "".join(self.rng.choice(BLANKS) for _ in range(self.rng.randint(1, 3)))

    def integer(self):
        r = self.rng
        kind = r.randrange(6)
        if kind == 0:
            return str(r.randint(-1000, 1000))
        if kind == 1:
            return r.choice(["0", "-0", "9223372036854775807", "-9223372036854775808",
                             "18446744073709551616", "123456789012345678"])
        digits = r.choice("123456789") + "".join(
            r.choice("0123456789") for _ in range(r.randint(0, r.choice([20, 80, 400]))))
        return r.choice(["", "-"]) + digits

    def floating(self):
        r = self.rng
        kind = r.randrange(8)
        if kind == 0:
            return repr(struct.unpack("<d", r.randbytes(8))[0]).replace("nan", "NaN").replace(
                "inf", "Infinity")
        if kind == 1:
            return repr(r.uniform(-1e6, 1e6))
        if kind == 2:
            return r.choice(["NaN", "Infinity", "-Infinity", "-0.0", "0.0", "1e16", "1e15",
                             "0.0001", "0.00001", "1E400", "-1e400", "1e-400", "-1e-400",
                             "2.4703282292062327e-324", "2.4703282292062328e-324",
                             "1.7976931348623157e308", "1.7976931348623159e308", "5e-324",
                             "4.9e-324", "0e99999999999999999999", "1e-99999999999999999999",
                             "123456789012345678e-20", "9007199254740993.0"])
        # Random pieces: integer part, fraction, exponent.
        int_part = r.choice(["0", str(r.randint(1, 10 ** r.randint(1, 25)))])
        text = r.choice(["", "-"]) + int_part
        has_fraction = r.random() < 0.6
        if has_fraction:
            text += "." + "".join(r.choice("0123456789") for _ in range(r.randint(1, 30)))
        if not has_fraction or r.random() < 0.6:
            exponent = r.choice([r.randint(0, 30), r.randint(0, 400), r.randint(290, 330)])
            text += r.choice("eE") + r.choice(["", "+", "-"]) + str(exponent)
        return text

    def escape_char(self, c):
        simple = {'"': '\\"', "\\": "\\\\", "\b": "\\b", "\f": "\\f", "\n": "\\n",
                  "\r": "\\r", "\t": "\\t"}
        if c in simple and self.rng.random() < 0.7:
            return simple[c]
        code = ord(c)
        if code >= 0x10000:
            code -= 0x10000
            high, low = 0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)
            return self.u_escape(high) + self.u_escape(low)
        return self.u_escape(code)

    def u_escape(self, code):
        digits = "%04x" % code
        if self.rng.random() < 0.5:
            digits = digits.upper()
        return "\\u" + digits

    def surrogate(self, low):
        return self.rng.randint(0xDC00, 0xDFFF) if low else self.rng.randint(0xD800, 0xDBFF)

    def mixed_surrogates(self):
        """Surrogates raw and escaped side by side: the halves of a pair, or of
        none."""
        r = self.rng
        first_low, second_low = r.random() < 0.25, r.random() < 0.75
        first, second = self.surrogate(first_low), self.surrogate(second_low)
        spell = [lambda c: chr(c), self.u_escape]
        return r.choice(spell)(first) + r.choice(["", "", "a", "\\n"]) + r.choice(spell)(second)

    def string(self):
        r = self.rng
        pieces = []
        for _ in range(r.choice([0, 1, 3, 8, 20])):
            kind = r.randrange(12 if self.wtf8 else 10)
            if kind < 4:
                pieces.append("".join(chr(r.randint(0x20, 0x7E)) for _ in range(r.randint(1, 12)))
                              .replace("\\", "\\\\").replace('"', '\\"'))
            elif kind == 4:
                c = chr(r.choice([r.randint(0, 0x1F), 0x7F, r.randint(0x80, 0x7FF),
                                  r.randint(0x800, 0xD7FF), r.randint(0xE000, 0xFFFF),
                                  r.randint(0x10000, 0x10FFFF), ord('"'), ord("\\")]))
                pieces.append(self.escape_char(c))
            elif kind == 5:
                # A lone or out-of-order surrogate escape.
                pieces.append(self.u_escape(r.randint(0xD800, 0xDFFF)))
            elif kind == 6:
                pieces.append(r.choice(["\\/", "\u00e9", "\u20ac", "\U0001F600", "\x7f",
                                        "\u2028", "\ufeff", "\U0010FFFF", "\ud7ff\ue000"]))
            elif kind == 7:
                pieces.append(chr(r.choice([r.randint(0x80, 0x7FF), r.randint(0x800, 0xD7FF),
                                            r.randint(0xE000, 0xFFFF),
                                            r.randint(0x10000, 0x10FFFF)])))
            elif kind == 8:
                # A raw control character (not LF), which the reader rejects.
                pieces.append(chr(r.choice([0, 1, 9, 13, 0x1F])) if r.random() < 0.1 else "a")
            elif kind == 9:
                pieces.append(self.u_escape(r.randint(0xD800, 0xDBFF)) +
                              self.u_escape(r.randint(0xDC00, 0xDFFF)))
            elif kind == 10:
                pieces.append(chr(self.surrogate(r.random() < 0.5)))
            else:
                pieces.append(self.mixed_surrogates())
        return '"' + "".join(pieces) + '"'

    def value(self, depth):
        r = self.rng
        kind = r.randrange(10 if depth < 6 else 7)
        if kind == 0:
            return r.choice(["true", "false", "null"])
        if kind in (1, 2):
            return self.integer()
        if kind in (3, 4):
            return self.floating()
        if kind in (5, 6):
            return self.string()
        if kind in (7, 8):
            items = [self.value(depth + 1) for _ in range(r.choice([0, 1, 2, 5]))]
            return "[" + self.blank() + ",".join(
                item + self.blank() for item in items) + "]" if items else "[" + self.blank() + "]"
        count = r.choice([0, 1, 3, 6, 30])
        keys = [self.string() for _ in range(min(count, 4))] or ['"k"']
        members = []
        for _ in range(count):
            # Repeat names often, so that duplicates are common.
            key = r.choice(keys) if r.random() < 0.5 else self.string()
            members.append(self.blank() + key + self.blank() + ":" + self.blank() +
                           self.value(depth + 1) + self.blank())
        return "{" + ",".join(members) + "}" if members else "{" + self.blank() + "}"

    def deep(self):
        depth = self.rng.randint(20, 400)
        opener, closer = self.rng.choice([("[", "]"), ('{"a":', "}")])
        return opener * depth + self.value(5) + closer * depth

    def valid_text(self):
        r = self.rng
        body = self.deep() if r.random() < 0.02 else self.value(0)
        return self.blank() + body + self.blank()


MUTATION_CHARS = [",", ":", "[", "]", "{", "}", '"', "\\", "0", "-", "+", ".", "e", "E", " ",
                  "\t", "\x0c", "\x00", "\ufeff", "'", "x", "u", "/", "\x0b", "\u00a0"]
BAD_UTF8 = [b"\x80", b"\xc0\xaf", b"\xc1\xbf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xed\xbf\xbf",
            b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80", b"\xff", b"\xe2\x82", b"\xf0\x9f\x98",
            b"\xc3", b"\xfe", b"\xf8\x88\x80\x80\x80"]


def encoded(text):
    return text.encode("utf-8", "surrogatepass")


def mutate(rng, text):
    kind = rng.randrange(9)
    data = encoded(text)
    at = rng.randint(0, len(data))
    if kind == 0 and data:
        return data[:at] + data[at + 1:]
    if kind in (1, 2):
        return data[:at] + rng.choice(MUTATION_CHARS).encode("utf-8") + data[at:]
    if kind == 3:
        return data[:at]
    if kind == 4:
        return data + rng.choice([b" 1", b"[]", b"x", b" \x0c", b"\x00", b",", b" null"])
    if kind == 5:
        return rng.choice([b"\xef\xbb\xbf", b"\x0c", b"\x00", b"+", b"-"]) + data
    if kind == 6:
        # Bad UTF-8 placed inside a string where there is one.
        quote = data.find(b'"')
        place = quote + 1 if quote >= 0 else at
        return data[:place] + rng.choice(BAD_UTF8) + data[place:]
    if kind == 7:
        return data.replace(b",", b",,", 1) if rng.random() < 0.5 else data.replace(b"]", b",]", 1)
    return data.replace(b'"', b"'", 2)


def model(line, wtf8):
    if wtf8 and RAW_PAIR.search(line):
        return "ERROR"
    try:
        return json.dumps(json.loads(line.decode("utf-8", "surrogatepass" if wtf8 else "strict")))
    except (UnicodeDecodeError, ValueError, RecursionError):
        return "ERROR"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--lines", type=int, default=4000)
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--wtf8", action="store_true")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    generator = Generator(rng, args.wtf8)
    lines = []
    for _ in range(args.lines):
        text = generator.valid_text()
        lines.append(mutate(rng, text) if rng.random() < 0.3 else encoded(text))
    lines = [line.replace(b"\n", b" ") for line in lines]

    completed = subprocess.run([args.tool] + (["--wtf8"] if args.wtf8 else []), input=b"\n".join(lines) + b"\n",
                               stdout=subprocess.PIPE, check=True)
    answers = completed.stdout.decode("ascii").split("\n")[:-1]
    if len(answers) != len(lines):
        print(f"expected {len(lines)} answers, got {len(answers)}")
        return 1

    differences = 0
    for line, answer in zip(lines, answers):
        expected = model(line, args.wtf8)
        if answer != expected:
            differences += 1
            if differences <= 20:
                print(f"input:    {line!r}\nexpected: {expected}\ngot:      {answer}\n")
    errors = sum(answer == "ERROR" for answer in answers)
    print(f"{len(lines)} lines ({errors} rejected), {differences} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
