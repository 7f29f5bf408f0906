# Reads relations between A, B and C items from input.txt and writes each C
# item's chain through its first B item and that item's first A item to
# output.txt, leaving out C items related directly to an A item.
MAX_ITEMS = 1000


def number(text):
    """The value of a number text, or 0 when it is not wholly a number."""
    text = text.lstrip(b" ")
    sign = 1
    if text[:1] in (b"+", b"-"):
        sign = -1 if text[:1] == b"-" else 1
        text = text[1:]
    try:
        if text[:1] == b"$":
            value = int(text[1:], 16) if text[1:].isalnum() else None
        else:
            value = int(text) if text.isdigit() else None
    except ValueError:
        value = None
    if value is None or value > 0xFFFFFFFF:
        return 0
    return (sign * value + 32768) % 65536 - 32768


def parse(line):
    """The two items of a relation line, the one with the higher letter first."""
    line = line[:255]
    blank = line.find(b" ")
    if blank < 0:
        return None
    first, second = line[:1], line[blank + 1 : blank + 2]
    first_number, second_number = number(line[1:blank]), number(line[blank + 2 :])
    if second < first:
        return first, first_number, second, second_number
    return second, second_number, first, first_number


with open("input.txt", "rb") as source:
    text = source.read().split(b"\x1a")[0]
lines = text.replace(b"\r\n", b"\r").split(b"\r")
count_a, count_b, count_c = (number(token) for token in lines[0].split()[:3])
relation_count = number(lines[1].split()[0])
relations = [parse(line) for line in lines[2 : 2 + relation_count]]

a_of_b = [0] * (MAX_ITEMS + 1)
b_of_c = [0] * (MAX_ITEMS + 1)
for relation in relations:
    if relation:
        high, high_number, low, low_number = relation
        if high == b"B" and low == b"A" and 1 <= high_number <= MAX_ITEMS and a_of_b[high_number] == 0:
            a_of_b[high_number] = low_number
for relation in relations:
    if relation:
        high, high_number, low, low_number = relation
        if high == b"C" and 1 <= high_number <= MAX_ITEMS:
            if low == b"A":
                b_of_c[high_number] = -1
            elif low == b"B" and b_of_c[high_number] == 0:
                b_of_c[high_number] = low_number

with open("output.txt", "wb") as target:
    for c in range(1, min(count_c, MAX_ITEMS) + 1):
        b = b_of_c[c]
        if 0 < b <= MAX_ITEMS and a_of_b[b] > 0:
            target.write(f"C{c} B{b} A{a_of_b[b]}\r\n".encode("ascii"))
