# Reads a Roman numeral from the first line of input.txt and writes its value
# to output.txt.
LETTERS = "IVXLCDM"
VALUES = [1, 5, 10, 50, 100, 500, 1000]

with open("input.txt", "rb") as source:
    line = source.read().split(b"\x1a")[0].split(b"\r")[0][:255]

total = 0
previous = 0
for character in reversed(line.decode("latin-1")):
    if character <= " ":
        continue
    value = VALUES[LETTERS.index(character)]
    total = total - value if value < previous else total + value
    previous = value
total = (total + 32768) % 65536 - 32768

with open("output.txt", "wb") as target:
    target.write(f"{total}\r\n".encode("ascii"))
