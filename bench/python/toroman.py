# Reads an integer from input.txt and writes it as a Roman numeral to output.txt.
LETTERS = "IVXLCDM"
VALUES = [1, 5, 10, 50, 100, 500, 1000]

with open("input.txt", "rb") as source:
    tokens = source.read().split(b"\x1a")[0].split()
n = int(tokens[0]) if tokens else 0
n = (n + 32768) % 65536 - 32768

numeral = []
k = 6
while n > 0:
    if n < VALUES[k]:
        j = 0
        while n + VALUES[j] < VALUES[k]:
            j += 2
        if j < k:
            numeral.append(LETTERS[j])
            n += VALUES[j]
    if n < VALUES[k]:
        k -= 1
    else:
        numeral.append(LETTERS[k])
        n -= VALUES[k]

with open("output.txt", "wb") as target:
    target.write(("".join(numeral) + "\r\n").encode("ascii"))
