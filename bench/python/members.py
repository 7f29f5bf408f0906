# Reads items and their member lists from input.txt and writes, for each item
# whose members' kinds add up to more than 0, that sum and its members of kind 1
# to output.txt.
def wrap(value):
    return (value + 32768) % 65536 - 32768


with open("input.txt", "rb") as source:
    text = source.read().split(b"\x1a")[0]
lines = text.replace(b"\r\n", b"\r").split(b"\r")
item_count = wrap(int(lines[0].split()[0]))
rows = [line.split() for line in lines[1 : 1 + item_count]]
rows += [[]] * (item_count - len(rows))
kinds = [0] + [wrap(int(row[0])) if row else 0 for row in rows]

output = []
for item, row in enumerate(rows, 1):
    if kinds[item] == 1 or not row:
        continue
    count = wrap(int(row[1])) if len(row) > 1 else 0
    members = [wrap(int(token)) for token in row[2 : 2 + count]]
    kind_sum = wrap(sum(kinds[member] if 1 <= member <= item_count else 0 for member in members))
    if kind_sum > 0:
        listed = [str(member) for member in members if 1 <= member <= item_count and kinds[member] == 1]
        output.append(" ".join([str(item), str(kind_sum)] + listed) + "\r\n")

with open("output.txt", "wb") as target:
    target.write("".join(output).encode("ascii"))
