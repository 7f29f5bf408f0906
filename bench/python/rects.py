# Reads labelled points from input.txt and writes to output.txt the labels of
# every four that are the corners of a rectangle, whatever its orientation.
from bisect import bisect_left

with open("input.txt", "rb") as source:
    lines = source.read().split(b"\x1a")[0].replace(b"\r\n", b"\r").split(b"\r")
count = min(int(lines[0].split()[0]), 100)
points = []
for label in range(1, count + 1):
    x, y = (int(token) for token in lines[label].split()[:2])
    points.append((x, y, label))
points.sort(key=lambda point: (point[0], point[1]))
places = [(x, y) for x, y, _ in points]

output = []
for i, (ax, ay, a) in enumerate(points):
    for j in range(i + 1, count):
        bx, by, b = points[j]
        for k in range(j + 1, count):
            cx, cy, c = points[k]
            if (cx - ax) * (bx - ax) + (cy - ay) * (by - ay) == 0:
                corner = (bx + cx - ax, by + cy - ay)
                r = bisect_left(places, corner, k + 1)
                if r < count and places[r] == corner:
                    output.append(f"{a} {b} {c} {points[r][2]}\r\n")

with open("output.txt", "wb") as target:
    target.write("".join(output).encode("ascii"))
