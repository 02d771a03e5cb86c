#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Accuracy of leakcorr-cli batch on generated scenes with known leaks,
beside numpy CC/SCOT/PHAT over the same blocks.

Writes the scenes as WAV pairs and a manifest, runs the batch in each of its
configurations, runs the peers with the N, passes and band the batch's
default row reports, and prints a table: scenes located within 1 % of the
stretch per estimator, how often +-2 sigma covers the truth over the right
rows, the median +- and error, and how many wrong rows the batch flagged.

  bench/accuracy/run_accuracy.py --cli build-bench/tools/cli/leakcorr-cli
"""

import argparse
import csv
import dataclasses
import hashlib
import json
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import peers  # noqa: E402
import physics  # noqa: E402
import scenes  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
RIGHT_FRACTION = 0.01  # of the stretch
# The flags with which the batch says a result is not to be trusted; fields
# an older build does not write count as not set.
FLAGS = ("peak_ambiguous", "outside_stretch", "no_coherent_signal", "correlation_flat", "source_beyond_sensor",
         "phase_nonlinear", "cycle_ambiguous")

# The batch's configurations: a name and the manifest cells that differ
# from the default row.
CONFIGS = [("leakcorr", {}), ("leakcorr top", {"curve": "top"}), ("leakcorr auto", {"auto_filter": "1"}),
           ("leakcorr coherent", {"band": "coherent"}), ("leakcorr coherent top", {"band": "coherent", "curve": "top"}),
           ("leakcorr drop", {"suppression": "auto"})]


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--cli", default="build-bench/tools/cli/leakcorr-cli", help="the leakcorr-cli to measure")
    p.add_argument("--work", help="folder for the scenes and results (kept; scenes are reused when unchanged)")
    p.add_argument("--jobs", type=int, default=4, help="batch workers (default 4)")
    p.add_argument("--only", help="regular expression: only the scenes whose name matches")
    p.add_argument("--config", action="append", default=[], metavar="NAME:COL=VAL[,COL=VAL]",
                   help="another batch configuration, e.g. 'hanning:window=hanning' (repeatable)")
    p.add_argument("--rows", action="store_true", help="also print every scene's result per estimator")
    p.add_argument("--markdown", action="store_true", help="tables as Markdown")
    p.add_argument("--suite", choices=("all", "old", "physics"), default="all",
                   help="the 72 scenes of the first table, the scenes of real pipes' physics, or both")
    return p.parse_args()


def extra_configs(texts):
    configs = []
    for text in texts:
        name, _, cells = text.partition(":")
        values = dict(c.split("=", 1) for c in cells.split(",") if c)
        configs.append((name, values))
    return configs


def generator_version():
    digest = hashlib.sha256()
    for f in ("scenes.py", "physics.py"):
        digest.update((HERE / f).read_bytes())
    return digest.hexdigest()[:16]


def make_scenes(work, table):
    """Writes every scene's WAV (reused when the scene and the generator are
    unchanged); returns name -> (wav path, rate, points)."""
    version = generator_version()
    made = {}
    for scene in table:
        wav = work / (scene.name + ".wav")
        stamp = work / (scene.name + ".stamp")
        key = version + repr(scene)
        rate, points = scenes.setup_sampling(scene.transit_s)
        if not (wav.exists() and stamp.exists() and stamp.read_text() == key):
            ch1, ch2, rate, points = render(scene)
            scenes.write_wav(wav, ch1, ch2, rate)
            stamp.write_text(key)
        made[scene.name] = (wav, getattr(scene, "record_hz", 0.0) or rate, points)
    return made


def render(scene):
    return physics.render(scene) if isinstance(scene, physics.PhysicsScene) else scenes.render(scene)


def has_leak(scene):
    return getattr(scene, "has_leak", True)


def read_wav(path):
    import wave
    with wave.open(str(path), "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data[0::2], data[1::2]


def run_batch(cli, work, table, cells, jobs):
    manifest = work / ("manifest_%s.csv" % hashlib.sha1(repr(sorted(cells.items())).encode()).hexdigest()[:8])
    columns = ["file", "sections", "passes"] + sorted(cells)
    with open(manifest, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(columns)
        for s in table:
            out.writerow([s.name + ".wav", "%g:%g" % (s.length_m, s.velocity), "all"] + [cells[c] for c in sorted(cells)])
    program = work / "program"
    program.mkdir(exist_ok=True)
    done = subprocess.run([cli, "batch", str(manifest), "--jobs", str(jobs), "--dir", str(program)],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    rows = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
    if len(rows) != len(table):
        sys.exit("batch gave %d rows for %d scenes (exit %d): %s" % (len(rows), len(table), done.returncode,
                                                                    done.stderr.strip()))
    return rows


def flags_of(row):
    # Booleans, and source_beyond_sensor's sensor number (0: none).
    return [f for f in FLAGS if row.get(f) is True or (type(row.get(f)) is int and row.get(f) != 0)]


def batch_result(scene, row):
    if "error" in row:
        return {"position": None, "sigma": None, "flags": ["error"], "error_text": row["error"]}
    position = row.get("distance_ch1_fine_m")
    if position is None:
        position = row.get("distance_ch1_m")
    return {"position": position, "sigma": row.get("distance_uncertainty_m"), "flags": flags_of(row)}


def score(scene, result):
    p = result["position"]
    result["error_m"] = None if p is None or not has_leak(scene) else float(abs(p - scene.leak_m))
    result["right"] = bool(result["error_m"] is not None and result["error_m"] <= RIGHT_FRACTION * scene.length_m)
    return result


def median(values):
    return statistics.median(values) if values else float("nan")


def summary(name, table, results, batch):
    silent = [s for s in table if not has_leak(s)]
    table = [s for s in table if has_leak(s)]
    right = [results[s.name] for s in table if results[s.name]["right"]]
    wrong = [(s, results[s.name]) for s in table if not results[s.name]["right"]]
    line = {"estimator": name, "right": len(right), "scenes": len(table)}
    if batch and silent:
        line["no_leak_flagged"] = "%d/%d" % (sum(1 for s in silent if results[s.name]["flags"]), len(silent))
        line["unflagged_wrong"] = [s.name for s in silent if not results[s.name]["flags"]]
    if batch:
        sig = [r for r in right if r["sigma"] is not None]
        covered = [r for r in sig if r["error_m"] <= 2.0 * r["sigma"]]
        line["covered"] = "%d/%d" % (len(covered), len(right))
        line["median_pm"] = median([r["sigma"] for r in sig])
        line["median_error"] = median([r["error_m"] for r in right])
        line["wrong_flagged"] = "%d/%d" % (sum(1 for _, r in wrong if r["flags"]), len(wrong))
        line["right_flagged"] = sum(1 for r in right if r["flags"])
        line["unflagged_wrong"] = line.get("unflagged_wrong", []) + [s.name for s, r in wrong if not r["flags"]]
    else:
        line["median_error"] = median([r["error_m"] for r in right])
    return line


def fmt_m(v):
    return "-" if v is None or v != v else "%.3f m" % v


def print_table(lines, markdown):
    head = ["estimator", "right (1 %)", "+-2s covers", "median +-", "median error", "wrong flagged",
            "right flagged"]
    silent = any("no_leak_flagged" in l for l in lines)
    if silent:
        head.append("no leak flagged")
    body = []
    for l in lines:
        body.append([l["estimator"], "%d/%d" % (l["right"], l["scenes"]), l.get("covered", "-"),
                     fmt_m(l.get("median_pm")), fmt_m(l.get("median_error")), l.get("wrong_flagged", "-"),
                     str(l.get("right_flagged", "-"))] + ([l.get("no_leak_flagged", "-")] if silent else []))
    emit(head, body, markdown)


def print_halves(table, all_results, names, markdown):
    """Per category of the physics scenes: right scenes on the training and
    the held-out half for every estimator, the default row's coverage and
    flags of the held-out half."""
    head = ["category (train / held-out)"] + names
    body = []
    for category in physics.CATEGORIES:
        members = [s for s in table if s.physics == category]
        if not members:
            continue
        cells = []
        for n in names:
            halves = []
            for held in (False, True):
                half = [s for s in members if s.held_out == held]
                if all(not has_leak(s) for s in half):
                    flagged = sum(1 for s in half if all_results[n][s.name].get("flags"))
                    halves.append("%d/%d fl" % (flagged, len(half)) if n.startswith("leakcorr") else "-")
                else:
                    halves.append("%d/%d" % (sum(1 for s in half if all_results[n][s.name]["right"]), len(half)))
            cells.append(" / ".join(halves))
        body.append([category] + cells)
    emit(head, body, markdown)


def emit(head, body, markdown):
    if markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "|".join("---" for _ in head) + "|")
        for b in body:
            print("| " + " | ".join(b) + " |")
        return
    widths = [max(len(str(r[i])) for r in [head] + body) for i in range(len(head))]
    for r in [head] + body:
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())


def print_groups(table, all_results, names, markdown):
    """Right scenes per estimator by material, stretch and disturbance."""
    table = [s for s in table if not isinstance(s, physics.PhysicsScene)]
    if not table:
        return
    kinds = [lambda s: s.material, lambda s: "5-20 m" if s.length_m < 100 else "600-1000 m",
             lambda s: s.disturbance, lambda s: "snr %+g dB" % s.snr_db]
    groups = []
    for kind in kinds:
        found = {}
        for s in table:
            found.setdefault(kind(s), []).append(s)
        order = sorted(found, key=lambda g: float(g.split()[1])) if kind is kinds[3] else list(found)
        groups += [(g, found[g]) for g in order]
    head = ["scenes"] + names
    body = []
    for g, members in groups:
        body.append(["%s (%d)" % (g, len(members))] +
                    [str(sum(1 for s in members if all_results[n][s.name]["right"])) for n in names])
    emit(head, body, markdown)


def print_rows(table, all_results, names, markdown):
    head = ["scene", "L m", "leak m", "snr"] + names
    body = []
    for s in table:
        cells = [s.name, "%g" % s.length_m, "%.2f" % s.leak_m, "%+g" % s.snr_db]
        for n in names:
            r = all_results[n][s.name]
            mark = "ok" if r["right"] else "XX"
            text = "-" if r["position"] is None else "%.2f %s" % (r["position"], mark)
            if r.get("sigma") is not None:
                text += " +-%.3f" % r["sigma"]
            if r["flags"]:
                text += " [" + ",".join(f.replace("peak_", "").replace("_", " ") for f in r["flags"]) + "]"
            cells.append(text)
        body.append(cells)
    emit(head, body, markdown)


def main():
    args = parse_args()
    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit("no leakcorr-cli at %s (build it, or name it with --cli)" % cli)
    table = []
    if args.suite in ("all", "old"):
        table += scenes.scene_table()
    if args.suite in ("all", "physics"):
        table += physics.scene_table()
    if args.only:
        table = [s for s in table if re.search(args.only, s.name)]
    work = pathlib.Path(args.work) if args.work else pathlib.Path(tempfile.mkdtemp(prefix="leakcorr-accuracy-"))
    work.mkdir(parents=True, exist_ok=True)
    made = make_scenes(work, table)

    configs = CONFIGS + extra_configs(args.config)
    all_results = {}
    default_rows = None
    for name, cells in configs:
        rows = run_batch(cli, work, table, cells, args.jobs)
        if default_rows is None:
            default_rows = rows
        all_results[name] = {s.name: score(s, batch_result(s, r)) for s, r in zip(table, rows)}

    # The peers over the blocks of the default row: its N, passes and band.
    peer_results = {n: {} for n in peers.ESTIMATORS for n in (n, n + "_in")}
    for s, row in zip(table, default_rows):
        wav, rate, points = made[s.name]
        if "error" in row:
            for n in peer_results:
                peer_results[n][s.name] = score(s, {"position": None, "sigma": None, "flags": []})
            continue
        if row.get("fft_points") != points or (abs(row.get("sampling_hz", 0) - rate) > 0.5 and
                                               not getattr(s, "record_hz", 0.0)):
            print("warning: %s: the batch took %s Hz / %s points, the scene was written for %g / %d" %
                  (s.name, row.get("sampling_hz"), row.get("fft_points"), rate, points), file=sys.stderr)
        ch1, ch2 = read_wav(wav)
        if abs(rate - row["sampling_hz"]) > 0.5:
            # The batch converted the recording to its rate: so do the peers.
            ch1 = physics.resample(ch1, rate, row["sampling_hz"])
            ch2 = physics.resample(ch2, rate, row["sampling_hz"])
            rate = row["sampling_hz"]
        found = peers.delays(ch1, ch2, rate, int(row["fft_points"]), int(row["passes"]), row["band_bins"],
                             s.transit_s)
        for n, delay in found.items():
            position = (s.length_m + s.velocity * delay) / 2.0
            peer_results[n][s.name] = score(s, {"position": position, "sigma": None, "flags": []})
    all_results.update(peer_results)

    names = list(all_results)
    old = [s for s in table if not isinstance(s, physics.PhysicsScene)]
    new = [s for s in table if isinstance(s, physics.PhysicsScene)]
    lines = []
    for title, part in (("the first %d generated scenes" % len(old), old),
                        ("the training half of %d scenes of real pipes' physics" % len(new),
                         [s for s in new if not s.held_out]),
                        ("the held-out half of %d scenes of real pipes' physics" % len(new),
                         [s for s in new if s.held_out])):
        if not part:
            continue
        part_lines = [summary(n, part, all_results[n], n in dict(configs)) for n in names]
        lines.append({"part": title, "lines": part_lines})
        print("accuracy on %s (right: within 1 %% of the stretch; peers on the blocks, N and band "
              "of the default batch row)" % title)
        print_table(part_lines, args.markdown)
        for l in part_lines:
            if l.get("unflagged_wrong"):
                print("%s: wrong and not flagged: %s" % (l["estimator"], ", ".join(l["unflagged_wrong"])))
        print()
    print_groups(table, all_results, names, args.markdown)
    if new:
        print()
        print_halves(new, all_results, names, args.markdown)
    if args.rows:
        print()
        print_rows(table, all_results, names, args.markdown)
    with open(work / "results.json", "w") as f:
        json.dump({"scenes": [dataclasses.asdict(s) for s in table],
                   "summary": lines, "results": all_results}, f, indent=1, default=str)
    print("\nscenes and results in %s" % work)


if __name__ == "__main__":
    main()
