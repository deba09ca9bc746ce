#!/usr/bin/env python3
"""Reduces the outlines of the 50 U.S. states to states.outline.txt, once, by hand.

Source: Natural Earth 1:50m admin-1 states and provinces (public domain), as Debian's
r-cran-rnaturalearthdata package ships them (states50). Needs R with that package; the build
needs only the text this script writes.

    python3 make_states_outline.py ../samples/states.csv > states.outline.txt

The states are projected (Albers equal-area; Alaska and Hawaii as insets in the lower left),
scaled into a 640 x 400 design space with y growing downwards, and cut into line segments
where the set of states on either side changes, so that a border two states share is one
segment that both outlines use (one of them backwards). Each segment is simplified on its
own (Douglas-Peucker, ends kept), so neighbours stay joined. Islands smaller than MIN_AREA
square units are left out; each state keeps its largest piece.
"""
import csv
import math
import subprocess
import sys

TOLERANCE = 0.35   # design units
MIN_AREA = 1.5     # square design units
GRID = 100         # coordinates are kept to 1/GRID of a unit

R_DUMP = r'''
suppressMessages(library(sp))
data(states50, package = "rnaturalearthdata")
us <- states50[states50$admin == "United States of America", ]
for (i in seq_len(nrow(us))) {
  pl <- us@polygons[[i]]@Polygons
  for (j in seq_along(pl)) {
    if (pl[[j]]@hole) next
    cc <- pl[[j]]@coords
    cat(sprintf("ring\t%s\t%d\n", as.character(us$name[i]), nrow(cc)))
    cat(sprintf("%.6f %.6f\n", cc[, 1], cc[, 2]), sep = "")
  }
}
'''


def albers(lat1, lat2, lat0, lon0):
    p1, p2, p0 = (math.radians(v) for v in (lat1, lat2, lat0))
    n = (math.sin(p1) + math.sin(p2)) / 2
    c = math.cos(p1) ** 2 + 2 * n * math.sin(p1)
    rho0 = math.sqrt(c - 2 * n * math.sin(p0)) / n

    def project(lon, lat):
        rho = math.sqrt(c - 2 * n * math.sin(math.radians(lat))) / n
        theta = n * math.radians(lon - lon0)
        return rho * math.sin(theta), rho0 - rho * math.cos(theta)
    return project


MAINLAND = albers(29.5, 45.5, 37.5, -96)
ALASKA = albers(55, 65, 50, -154)
HAWAII = albers(8, 18, 3, -157)


def read_rings():
    text = subprocess.run(["Rscript", "-e", R_DUMP], check=True, capture_output=True,
                          text=True).stdout.splitlines()
    rings, i = [], 0
    while i < len(text):
        _, name, n = text[i].split("\t")
        pts = [tuple(map(float, line.split())) for line in text[i + 1:i + 1 + int(n)]]
        rings.append((name, pts))
        i += 1 + int(n)
    return rings


def place(rings):
    """Projects every ring; Alaska and Hawaii are scaled and moved into the lower left."""
    out = []
    for name, pts in rings:
        if name == "Alaska":
            xy = [ALASKA(lon - 360 if lon > 0 else lon, lat) for lon, lat in pts]
            xy = [(0.35 * x - 0.33, 0.35 * y - 0.33) for x, y in xy]
        elif name == "Hawaii":
            xy = [HAWAII(lon, lat) for lon, lat in pts]
            xy = [(x - 0.12, y - 0.56) for x, y in xy]
        else:
            xy = [MAINLAND(lon, lat) for lon, lat in pts]
        out.append((name, xy))
    xs = [x for _, r in out for x, _ in r]
    ys = [y for _, r in out for _, y in r]
    k = min(640 / (max(xs) - min(xs)), 400 / (max(ys) - min(ys)))
    x0, y1 = min(xs), max(ys)
    return [(name, [(round((x - x0) * k * GRID), round((y1 - y) * k * GRID)) for x, y in r])
            for name, r in out]


def area(ring):
    return abs(sum(ring[i][0] * ring[i - 1][1] - ring[i - 1][0] * ring[i][1]
                   for i in range(len(ring)))) / 2 / GRID / GRID


def clean(ring):
    pts = [p for i, p in enumerate(ring) if i == 0 or p != ring[i - 1]]
    if len(pts) > 1 and pts[0] == pts[-1]:
        pts.pop()
    return pts


def chains_of(rings):
    """Cuts each ring where the rings on the other side of its edges change."""
    owners = {}
    for r, ring in enumerate(rings):
        for i in range(len(ring)):
            e = frozenset((ring[i], ring[(i + 1) % len(ring)]))
            owners.setdefault(e, set()).add(r)
    neighbours = {}
    for e in owners:
        a, b = tuple(e)
        neighbours.setdefault(a, set()).add(b)
        neighbours.setdefault(b, set()).add(a)
    result = []
    for r, ring in enumerate(rings):
        n = len(ring)
        edge = [frozenset(owners[frozenset((ring[i], ring[(i + 1) % n]))]) for i in range(n)]
        cuts = [i for i in range(n) if edge[i] != edge[i - 1] or len(neighbours[ring[i]]) > 2]
        if not cuts:
            start = min(range(n), key=lambda i: ring[i])
            result.append([[ring[(start + i) % n] for i in range(n + 1)]])
            continue
        chains = []
        for c, s in enumerate(cuts):
            e = cuts[(c + 1) % len(cuts)]
            length = (e - s) % n or n
            chains.append([ring[(s + i) % n] for i in range(length + 1)])
        result.append(chains)
    return result


def simplify(pts):
    def dist(p, a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        if dx == dy == 0:
            return math.hypot(p[0] - a[0], p[1] - a[1])
        return abs(dx * (a[1] - p[1]) - dy * (a[0] - p[0])) / math.hypot(dx, dy)

    def dp(lo, hi, keep):
        best, at = -1, -1
        for i in range(lo + 1, hi):
            d = dist(pts[i], pts[lo], pts[hi])
            if d > best:
                best, at = d, i
        if at > 0 and best > TOLERANCE * GRID:
            keep.add(at)
            dp(lo, at, keep)
            dp(at, hi, keep)

    keep = {0, len(pts) - 1}
    if pts[0] == pts[-1] and len(pts) > 3:
        far = max(range(1, len(pts) - 1), key=lambda i: math.dist(pts[i], pts[0]))
        third = max((i for i in range(1, len(pts) - 1) if i != far),
                    key=lambda i: dist(pts[i], pts[0], pts[far]))
        keep |= {far, third}
        marks = sorted(keep)
        for a, b in zip(marks, marks[1:]):
            dp(a, b, keep)
    else:
        dp(0, len(pts) - 1, keep)
    return [pts[i] for i in sorted(keep)]


def label_point(ring):
    """The centroid when inside the ring, else the middle of the widest span through it."""
    a = cx = cy = 0.0
    for i in range(len(ring)):
        (x0, y0), (x1, y1) = ring[i - 1], ring[i]
        f = x0 * y1 - x1 * y0
        a += f
        cx += (x0 + x1) * f
        cy += (y0 + y1) * f
    cx, cy = cx / (3 * a), cy / (3 * a)
    xs = sorted(x0 + (cy - y0) * (x1 - x0) / (y1 - y0)
                for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1])
                if (y0 > cy) != (y1 > cy))
    spans = list(zip(xs[::2], xs[1::2]))
    if not any(a <= cx <= b for a, b in spans) and spans:
        a, b = max(spans, key=lambda s: s[1] - s[0])
        cx = (a + b) / 2
    return round(cx / GRID), round(cy / GRID)


def main():
    names = [row["NAME"] for row in csv.DictReader(open(sys.argv[1]))]
    rings = [(n, clean(r)) for n, r in place(read_rings()) if n in names]
    largest = {}
    for n, r in rings:
        largest[n] = max(largest.get(n, 0), area(r))
    rings = [(n, r) for n, r in rings if len(r) >= 3 and (area(r) >= MIN_AREA or
                                                          area(r) == largest[n])]
    chains = chains_of([r for _, r in rings])
    segments, index, polygons = [], {}, []
    for (name, ring), parts in zip(rings, chains):
        ids = []
        for chain in parts:
            key, back = tuple(chain), tuple(reversed(chain))
            if key in index:
                ids.append(index[key])
            elif back in index:
                ids.append(-index[back])
            else:
                segments.append(simplify(chain))
                index[key] = len(segments)
                ids.append(len(segments))
        polygons.append((name, ring, ids))
    print("# The 50 U.S. states in case order of STATES.tb4, reduced by make_states_outline.py")
    print("# from Natural Earth 1:50m admin-1 states (public domain). Design units, y down.")
    for s, pts in enumerate(segments, 1):
        print(f"segment {s} " + " ".join(f"{x / GRID:.2f},{y / GRID:.2f}" for x, y in pts))
    for k, name in enumerate(names, 1):
        mine = sorted((p for p in polygons if p[0] == name), key=lambda p: -area(p[1]))
        print(f"unit {k} {name}")
        for _, ring, ids in mine:
            x, y = label_point(ring)
            print(f"polygon {x},{y} " + " ".join(map(str, ids)))
    print(f"{len(segments)} segments, {sum(len(s) for s in segments)} points", file=sys.stderr)


if __name__ == "__main__":
    main()
