#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers

"""Prints, in one run, the game window's start time, peak memory, press latency and idle CPU,
side by side with an empty Qt main window of the same build (the floor no Qt game can beat).

Usage: bench/window/window_figures.py BUILD_DIR [--runs N] [--platform offscreen|xcb]
Under xcb it needs a display (run it inside xvfb-run). Timings are medians over the runs; the
machine may be busy, so compare the ratios, not the absolute figures.
"""
import argparse
import os
import statistics
import subprocess
import time


def first_frame(program, env):
    start = time.monotonic_ns()
    out = subprocess.run([program], env=env, capture_output=True, text=True, check=True).stdout
    values = dict(line.split() for line in out.splitlines() if line.strip())
    return (int(values["first_frame_ns"]) - start) / 1e6, int(values["peak_rss_kb"])


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, in clock ticks


def idle_ticks(command, env, settle=1.0, idle=5.0):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        before = cpu_ticks(process.pid)
        time.sleep(idle)
        return cpu_ticks(process.pid) - before
    finally:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--platform", default="offscreen")
    args = parser.parse_args()

    env = dict(os.environ, QT_QPA_PLATFORM=args.platform, QT_SCALE_FACTOR="1")
    bench = os.path.join(args.build, "bench", "window")
    floor_program = os.path.join(bench, "floor_window")
    game_program = os.path.join(bench, "quelt_window")

    text_program = os.path.join(bench, "text_floor_window")
    programs = [floor_program, text_program, game_program]
    ms = {p: [] for p in programs}
    kb = {p: [] for p in programs}
    for p in programs:  # warm the page cache for all
        first_frame(p, env)
    for _ in range(args.runs):  # interleaved, so that load on the machine hits all alike
        for p in programs:
            t, k = first_frame(p, env)
            ms[p].append(t)
            kb[p].append(k)
    f_ms, t_ms, g_ms = (statistics.median(ms[p]) for p in programs)
    f_kb, t_kb, g_kb = (statistics.median(kb[p]) for p in programs)

    print(f"platform {args.platform}, {args.runs} runs each, medians")
    print("floor: an empty main window; text floor: a main window with one menu and one label")
    print(f"{'':31}{'floor':>10}{'quelt':>10}{'ratio':>8}{'text floor':>12}{'ratio':>8}")
    print(f"{'start to first frame (ms)':31}{f_ms:10.1f}{g_ms:10.1f}{g_ms / f_ms:8.2f}"
          f"{t_ms:12.1f}{g_ms / t_ms:8.2f}")
    print(f"{'peak resident memory (KiB)':31}{f_kb:10.0f}{g_kb:10.0f}{g_kb / f_kb:8.2f}"
          f"{t_kb:12.0f}{g_kb / t_kb:8.2f}")

    latency = subprocess.run([os.path.join(bench, "press_latency")],
                             env=dict(env, QT_QPA_PLATFORM="offscreen"), capture_output=True,
                             text=True, check=True).stdout
    values = dict(line.split() for line in latency.splitlines() if line.strip())
    for case in ("fresh", "midgame"):
        median = float(values[f"press_{case}_median_us"]) / 1000
        p90 = float(values[f"press_{case}_p90_us"]) / 1000
        print(f"{'press to repaint, ' + case + ' (ms)':31}{'':10}{median:10.2f}"
              f"   (p90 {p90:.2f})")

    floor_idle = idle_ticks([floor_program, "--stay"], env)
    game_idle = idle_ticks([os.path.join(args.build, "quelt")], env)
    print(f"{'CPU ticks idle for 5 s':31}{floor_idle:10d}{game_idle:10d}")


if __name__ == "__main__":
    main()
