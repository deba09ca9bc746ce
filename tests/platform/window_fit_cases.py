#!/usr/bin/env python3
"""Windows placed on screens, worked out apart on the outer frame rectangle: the frame may be
no larger than the available area, and a frame that sticks out is slid back in, the left and
top edges (title bar) winning over the right and bottom ones. A window never becomes smaller
than its layout's minimum unless the area is smaller still; then it is marked squeezed.
Writes window_fit_cases.txt, one case a line:
name|x,y,w,h wanted|min w,h|frame l,t,r,b|area x,y,w,h|x,y,w,h expected|squeezed 0/1
"""
import os

# (name, wanted client box, minimum size, frame edges, available area)
CASES = [
    ("fits where it stands", (100, 100, 400, 300), (200, 150), (1, 23, 1, 1), (0, 0, 1024, 768)),
    ("exactly the area with its frame", (1, 23, 1022, 744), (100, 100), (1, 23, 1, 1),
     (0, 0, 1024, 768)),
    ("one pixel too wide", (0, 23, 1023, 300), (100, 100), (1, 23, 1, 1), (0, 0, 1024, 768)),
    ("import wizard at 200 % on 1080p", (120, -10, 720, 560), (560, 400), (1, 23, 1, 1),
     (0, 0, 960, 540)),
    ("open dialog 928 wide at 800x600", (-64, 80, 928, 440), (640, 380), (4, 24, 4, 4),
     (0, 0, 800, 600)),
    ("off the right and bottom edges", (700, 500, 300, 200), (100, 100), (1, 23, 1, 1),
     (0, 0, 800, 600)),
    ("off the left and top edges", (-50, -40, 300, 200), (100, 100), (1, 23, 1, 1),
     (0, 0, 800, 600)),
    ("below a top panel of 30", (50, 10, 400, 300), (100, 100), (0, 20, 0, 0),
     (0, 30, 1024, 738)),
    ("a second screen to the right", (100, 100, 700, 500), (100, 100), (2, 20, 2, 2),
     (1920, 0, 1280, 1024)),
    ("minimum taller than the screen", (100, 50, 600, 700), (500, 620), (1, 23, 1, 1),
     (0, 0, 1024, 600)),
    ("minimum wider, height fits", (0, 0, 900, 300), (850, 200), (0, 0, 0, 0), (0, 0, 800, 600)),
    ("smaller than its minimum grows to it", (10, 10, 100, 80), (200, 150), (0, 0, 0, 0),
     (0, 0, 800, 600)),
    ("no frame, offscreen", (0, 0, 1000, 700), (300, 200), (0, 0, 0, 0), (0, 0, 800, 600)),
]


def fit_axis(start, length, minimum, before, after, area_start, area_length):
    room_outer = max(1 + before + after, area_length)
    outer_start, outer_len = start - before, length + before + after
    min_outer = max(minimum, 1) + before + after
    squeezed = min_outer > room_outer
    want_outer = max(outer_len, min(min_outer, room_outer))
    new_outer = min(want_outer, room_outer)
    # slide in: first the far edge, then the near edge wins
    if outer_start + new_outer > area_start + area_length:
        outer_start = area_start + area_length - new_outer
    if outer_start < area_start:
        outer_start = area_start
    return outer_start + before, new_outer - before - after, squeezed


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = []
    for name, (x, y, w, h), (mw, mh), (l, t, r, b), (ax, ay, aw, ah) in CASES:
        nx, nw, sx = fit_axis(x, w, mw, l, r, ax, aw)
        ny, nh, sy = fit_axis(y, h, mh, t, b, ay, ah)
        fields = [name, f"{x},{y},{w},{h}", f"{mw},{mh}", f"{l},{t},{r},{b}",
                  f"{ax},{ay},{aw},{ah}", f"{nx},{ny},{nw},{nh}", "1" if (sx or sy) else "0"]
        lines.append("|".join(fields))
    with open(os.path.join(here, "window_fit_cases.txt"), "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
