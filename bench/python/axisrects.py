# Reads labelled points from input.txt and writes to output.txt the labels of
# every four that are the corners of a rectangle with sides along the axes.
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


def find(corner):
    place = bisect_left(places, corner)
    return points[place][2] if place < count and places[place] == corner else 0


output = []
for lx, ly, lower_left in points:
    for ux, uy, upper_right in points:
        if lx < ux and ly < uy:
            upper_left = find((lx, uy))
            lower_right = find((ux, ly))
            if upper_left and lower_right:
                output.append(f"{lower_left} {upper_right} {upper_left} {lower_right}\r\n")

with open("output.txt", "wb") as target:
    target.write("".join(output).encode("ascii"))
