#!/usr/bin/env python3
"""Compares the race report of the browser page (found among Chromium's console lines) with the
native headless report of the same race. Exits 1 naming every difference.

    compare_reports.py NATIVE_REPORT.json CHROMIUM_STDERR.log
    compare_reports.py --won-tracks BITS CHROMIUM_STDERR.log   (the saved "completa" holds BITS)
"""
import json
import re
import sys

FRAME_TIME = 1.0 / 60.0  # The headless runs' fixed frame time.


def page_lines(log_text):
    """The page's console messages, in order."""
    return [m.group(1).encode().decode("unicode_escape")
            for m in re.finditer(r'INFO:CONSOLE\(?\d*\)?:?\d*\] "(.*)", source:', log_text)]


def close(a, b, tolerance=0.01):
    if a is None or b is None:
        return a == b
    return abs(a - b) <= tolerance * max(abs(a), abs(b), 1e-9)


def compare(native, page, page_frame_time):
    problems = []

    def same(what, a, b):
        if a != b:
            problems.append(f"{what}: native {a!r}, page {b!r}")

    def near(what, a, b):
        if not close(a, b):
            problems.append(f"{what}: native {a!r}, page {b!r} (more than 1 % apart)")

    same("frames", native["frames"], page["frames"])
    if page_frame_time is None or abs(page_frame_time - FRAME_TIME) > 1e-9:
        problems.append(f"frame time: native {FRAME_TIME!r} s, page {page_frame_time!r} s")
    same("scene", native["scene"], page["scene"])
    same("race ended", native["ended"], page["ended"])
    same("player won", native["win"], page["win"])
    near("race seconds", native["race_seconds"], page["race_seconds"])
    same("saved won tracks", native.get("completa"), page.get("completa"))
    pages = {v["name"]: v for v in page["vehicles"]}
    same("vehicles", sorted(v["name"] for v in native["vehicles"]), sorted(pages))
    for v in native["vehicles"]:
        p = pages.get(v["name"])
        if p is None:
            continue
        same(f"{v['name']} place", v["place"], p["place"])
        same(f"{v['name']} laps", v["laps"], p["laps"])
        same(f"{v['name']} laps timed", len(v["lap_seconds"]), len(p["lap_seconds"]))
        for i, (a, b) in enumerate(zip(v["lap_seconds"], p["lap_seconds"])):
            near(f"{v['name']} lap {i + 1} seconds", a, b)
        near(f"{v['name']} finish seconds", v["finish_seconds"], p["finish_seconds"])
    return problems


def reports_of(lines):
    return [json.loads(l) for l in lines if l.startswith("{") and '"vehicles"' in l]


def check_won_tracks(bits, log_path):
    """The page's last report shows a saved "completa" holding every bit of BITS."""
    reports = reports_of(page_lines(open(log_path, errors="replace").read()))
    saved = reports[-1].get("completa") if reports else None
    if saved is None or (saved & bits) != bits:
        print(f"web test: after a reload the saved won tracks are {saved!r}, expected bits {bits}",
              file=sys.stderr)
        return 1
    return 0


def main():
    if sys.argv[1] == "--won-tracks":
        return check_won_tracks(int(sys.argv[2]), sys.argv[3])
    native = json.loads(open(sys.argv[1]).read())
    lines = page_lines(open(sys.argv[2], errors="replace").read())
    reports = reports_of(lines)
    frame_times = [float(m.group(1)) for l in lines
                   if (m := re.search(r"ran \d+ frames of a fixed ([0-9.e-]+) s", l))]
    if not reports:
        print("web test: the page printed no race report; its console said:", file=sys.stderr)
        for l in lines[-20:]:
            print("  " + l[:300], file=sys.stderr)
        return 1
    page = reports[-1]
    problems = compare(native, page, frame_times[-1] if frame_times else None)
    winner = min(page["vehicles"], key=lambda v: v["place"])["name"]
    if problems:
        print("web test: the page's race differs from the native run:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    print(f"web test: the page's race matches the native run ({page['frames']} frames, "
          f"ended {page['ended']}, first place {winner})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
