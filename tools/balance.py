#!/usr/bin/env python3
"""Balancing table: every race scene, driven headless by the autopilot in every player vehicle,
at each frame time asked for. Writes a Markdown table with a summary per frame time.

Usage: tools/balance.py [--racer build/racer] [--dt 1/60 --dt 1/30] [--cars 0,1,2,3,4,5]
                        [--scenes A,B] [--jobs 4] [--out content/balance.md]

The vehicle is the saved "Car" key: each run gets its own store file holding only that key.
At most --jobs races (default 4) run at the same time.
"""

import argparse
import concurrent.futures
import fractions
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

# Long enough for the slowest race of the table to end with time to spare.
RACE_FRAMES_SECONDS = 420


def race_scenes(racer):
    out = subprocess.run([racer, "--list-scenes"], capture_output=True, text=True, check=True)
    scenes = [json.loads(line) for line in out.stdout.splitlines() if line.strip()]
    return [s for s in scenes if "track" in s]


def store_with_car(folder, car):
    path = os.path.join(folder, "car%d.db" % car)
    if not os.path.exists(path):
        db = sqlite3.connect(path)
        db.execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, "
                   "sval TEXT, CHECK ((ival IS NULL) <> (sval IS NULL)))")
        db.execute("INSERT INTO kv(key, ival, sval) VALUES ('Car', ?, NULL)", (car,))
        db.commit()
        db.close()
    return path


def run(racer, scene, car, dt, folder):
    # A copy of the store per run: a won race writes into it.
    seed = store_with_car(folder, car)
    store = os.path.join(folder, "%s_%d_%s.db" % (scene, car, str(dt).replace("/", "_")))
    with open(seed, "rb") as src, open(store, "wb") as dst:
        dst.write(src.read())
    frames = int(RACE_FRAMES_SECONDS / float(dt))
    cmd = [racer, "--headless", "--autopilot", "--report", "--scene", scene, "--frames",
           str(frames), "--dt", "%.9f" % float(dt), "--store", store]
    out = subprocess.run(cmd, capture_output=True, text=True)
    errors = [line for line in out.stderr.splitlines() if "error" in line]
    report = json.loads(out.stdout.strip().splitlines()[-1]) if out.returncode == 0 else None
    return scene, car, dt, report, errors


def row(scene, mode, car, dt, report, errors):
    if report is None:
        return None, "| %s | %s | %s | 1/%d | run failed: %s |" % (
            scene, mode, car, round(1 / float(dt)), "; ".join(errors)[:120])
    player = next(v for v in report["vehicles"] if v["player"])
    rivals = [v for v in report["vehicles"] if not v["player"]]
    stuck = [v["name"] for v in rivals if v["laps"] < 1 and mode != "Survival"]
    result = dict(scene=scene, mode=mode, car=player["name"], dt=dt, ended=report["ended"],
                  won=report["win"], place=player["place"],
                  seconds=report.get("race_seconds"), best=player.get("best_lap_seconds"),
                  walls=player["wall_contacts"], crashes=player["hard_crashes"],
                  takedowns=player.get("takedowns", 0), stuck=stuck,
                  rival_walls=sum(v["wall_contacts"] for v in rivals), errors=errors)
    fmt = lambda v: "-" if v is None else ("%.1f" % v if isinstance(v, float) else str(v))
    line = "| %s | %s | %s | 1/%d | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
        scene, mode, result["car"], round(1 / float(dt)), "yes" if result["ended"] else "NO",
        "yes" if result["won"] else "no", result["place"], fmt(result["seconds"]),
        fmt(result["best"]), result["walls"], result["crashes"], result["takedowns"],
        ", ".join(stuck) or "-")
    return result, line


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--racer", default=os.path.join(here, "..", "build", "racer"))
    ap.add_argument("--dt", action="append", help="frame time, e.g. 1/60 (repeatable)")
    ap.add_argument("--cars", default="0,1,2,3,4,5")
    ap.add_argument("--scenes", default="")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--out", default=os.path.join(here, "..", "content", "balance.md"))
    args = ap.parse_args()
    dts = [fractions.Fraction(d) for d in (args.dt or ["1/60", "1/30"])]
    cars = [int(c) for c in args.cars.split(",")]
    scenes = race_scenes(args.racer)
    if args.scenes:
        wanted = args.scenes.split(",")
        scenes = [s for s in scenes if s["name"] in wanted]
    modes = {s["name"]: s["mode"] for s in scenes}

    results = {}
    with tempfile.TemporaryDirectory(prefix="balance_") as folder:
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(args.jobs, 4)) as pool:
            jobs = [pool.submit(run, args.racer, s["name"], c, dt, folder)
                    for dt in dts for s in scenes for c in cars]
            for job in concurrent.futures.as_completed(jobs):
                scene, car, dt, report, errors = job.result()
                results[(dt, scene, car)] = row(scene, modes[scene], car, dt, report, errors)

    lines = ["# Balancing table", "",
             "Written by `tools/balance.py`: every race scene driven headless by the autopilot "
             "(`racer --headless --autopilot --report`) in each player vehicle (the saved "
             "\"Car\" key), at a fixed frame time. Place and best lap are the player's; "
             "\"walls\", \"crashes\" and \"take-downs\" the player's wall contacts, crash "
             "flights and rivals taken down; \"stuck\" names rivals of a lap race that did not "
             "finish one lap.", ""]
    for dt in dts:
        rows = [results[(dt, s["name"], c)] for s in scenes for c in cars]
        done = [r for r, _ in rows if r]
        lines.append("## Frame time 1/%d s" % round(1 / float(dt)))
        lines.append("")
        lines.append(summary(done, len(rows)))
        lines.append("")
        lines.append("| scene | mode | vehicle | frame time | ended | won | place | race seconds "
                     "| best lap | walls | crashes | take-downs | stuck rivals |")
        lines.append("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
        lines += [line for _, line in rows]
        lines.append("")
    with open(args.out, "w") as f:
        f.write("\n".join(lines))
    for dt in dts:
        done = [results[(dt, s["name"], c)][0] for s in scenes for c in cars]
        print("1/%d s: %s" % (round(1 / float(dt)), summary([r for r in done if r], len(done))))
    return 0


def summary(done, total):
    ended = sum(r["ended"] for r in done)
    won = sum(r["won"] for r in done)
    stuck = sum(bool(r["stuck"]) for r in done)
    errors = sum(bool(r["errors"]) for r in done)
    per_track = {}
    for r in done:
        per_track.setdefault(r["scene"], []).append(r["won"])
    rates = ", ".join("%s %d/%d" % (k, sum(v), len(v)) for k, v in per_track.items())
    return ("%d races: %d ended, %d won (%.0f%%), %d with a stuck rival, %d with an error "
            "line. Wins per scene: %s." % (total, ended, won, 100.0 * won / max(total, 1), stuck,
                                          errors, rates))


if __name__ == "__main__":
    sys.exit(main())
