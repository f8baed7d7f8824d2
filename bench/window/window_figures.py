#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers

"""Prints, in one run, the game window's start-up and memory beside an empty window of the same
build, with the ratios, the memory its pictures take as a game goes on, and its press-to-repaint,
press-to-beep and idle CPU.

The empty window (floor_window) is what no Qt window of the game's shape can beat: a main
window with a menu bar of three titles and a fixed 347 x 347 client area, and nothing else.

Usage: bench/window/window_figures.py BUILD_DIR [--runs N] [--platform offscreen|xcb]
                                      [--scales 1,2]
Under xcb it needs a display (run it inside xvfb-run). Start-ups alternate between the two
programs, so that load on the machine hits both alike; the figures are medians, and the ratios
are what to compare. Press-to-beep is measured against a private PulseAudio server with a null
sink when pulseaudio is installed, and left out otherwise.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def fail(why):
    sys.exit(f"window_figures: {why}")


def read_values(program, out, keys):
    """The "name value" lines a measuring program printed; fails on any that is missing."""
    values = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2:
            values[parts[0]] = parts[1]
    missing = [k for k in keys if k not in values]
    if missing:
        fail(f"{os.path.basename(program)} printed no {', '.join(missing)}:\n{out}")
    try:
        return {k: float(values[k]) for k in keys}
    except ValueError:
        fail(f"{os.path.basename(program)} printed a value that is not a number:\n{out}")


def run(command, env):
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{' '.join(command)} exited with {result.returncode}:\n{result.stderr}")
    return result.stdout


def start_up(program, env):
    """Milliseconds from the start of the process to its first frame, and its peak memory."""
    start = time.monotonic_ns()  # the programs report CLOCK_MONOTONIC too
    values = read_values(program, run([program], env), ["first_frame_ns", "peak_rss_kb"])
    return (values["first_frame_ns"] - start) / 1e6, values["peak_rss_kb"] / 1024


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, in clock ticks


def idle_ticks(command, env, settle=1.0, idle=5.0):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if process.poll() is not None:
            fail(f"{' '.join(command)} ended during the idle measurement")
        before = cpu_ticks(process.pid)
        time.sleep(idle)
        return cpu_ticks(process.pid) - before
    finally:
        process.kill()
        process.wait()


class SoundServer:
    """A private PulseAudio server whose only sink is a null sink, in a private directory."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="quelt-figures-")
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        for name in ("daemon.conf", "client.conf"):
            open(os.path.join(self.work, name), "w").close()
        socket = os.path.join(runtime, "native")
        self.env = {
            "HOME": self.work, "XDG_RUNTIME_DIR": runtime, "PULSE_RUNTIME_PATH": runtime,
            "PULSE_STATE_PATH": os.path.join(self.work, "state"),
            "PULSE_CONFIG": os.path.join(self.work, "daemon.conf"),
            "PULSE_CLIENTCONFIG": os.path.join(self.work, "client.conf"),
            "PULSE_SERVER": "unix:" + socket, "CANBERRA_DRIVER": "pulse",
        }
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--system=no", "--log-target=file:" + os.path.join(self.work, "pulseaudio.log"),
             "-L", "module-null-sink sink_name=quelt_null rate=44100 channels=2",
             "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
            env=dict(os.environ, **self.env))
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=dict(os.environ, **self.env),
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        self.close()
        fail("the private PulseAudio server did not start")

    def close(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--platform", default="offscreen")
    parser.add_argument("--scales", default="1,2")
    args = parser.parse_args()

    bench = os.path.join(args.build, "bench", "window")
    floor = os.path.join(bench, "floor_window")
    game = os.path.join(bench, "game_window")
    programs = (floor, game)
    env = dict(os.environ, QT_QPA_PLATFORM=args.platform)

    print(f"platform {args.platform}, {args.runs} start-ups of each program per scale, medians")
    print(f"{'':34}{'empty':>10}{'game':>10}{'ratio':>8}")
    for scale in args.scales.split(","):
        scaled = dict(env, QT_SCALE_FACTOR=scale)
        ms = {p: [] for p in programs}
        mib = {p: [] for p in programs}
        for p in programs:  # warms the page cache for both
            start_up(p, scaled)
        for _ in range(args.runs):
            for p in programs:
                t, m = start_up(p, scaled)
                ms[p].append(t)
                mib[p].append(m)
        for what, samples, unit in (("start to first frame", ms, "ms"),
                                    ("peak resident memory", mib, "MiB")):
            f, g = statistics.median(samples[floor]), statistics.median(samples[game])
            label = f"{what}, scale {scale} ({unit})"
            print(f"{label:34}{f:10.1f}{g:10.1f}{g / f:8.3f}")

    # The pictures: the heap's growth at each step beside the drawings that step first paints,
    # decoded at this scale and at the other. Only those at this scale should be held.
    pictures_program = os.path.join(bench, "picture_memory")
    steps = (("built", "window built, not shown"), ("help", "help panel first shown"), ("play", "\"Continue\""),
             ("game", "a whole game"), ("again", "help shown again"))
    print(f"{'pictures held (KiB)':34}{'heap':>10}{'drawings':>10}{'other':>8}")
    for scale in args.scales.split(","):
        scaled = dict(env, QT_QPA_PLATFORM="offscreen", QT_SCALE_FACTOR=scale)
        keys = [f"{step}_{what}_kib" for step, _ in steps for what in ("heap", "here", "other")]
        values = read_values(pictures_program, run([pictures_program], scaled), keys)
        for step, label in steps:
            label = f"{label}, scale {scale}"
            print(f"{label:34}{values[f'{step}_heap_kib']:10.1f}{values[f'{step}_here_kib']:10.1f}"
                  f"{values[f'{step}_other_kib']:8.1f}")

    latency_program = os.path.join(bench, "press_latency")
    offscreen = dict(env, QT_QPA_PLATFORM="offscreen", QT_SCALE_FACTOR="1")
    keys = [f"press_{case}_{q}_us" for case in ("fresh", "midgame") for q in ("median", "p90")]
    values = read_values(latency_program, run([latency_program], offscreen), keys)
    for case in ("fresh", "midgame"):
        label = f"press to repaint, {case} (ms)"
        print(f"{label:34}{'':10}{values[f'press_{case}_median_us'] / 1000:10.3f}"
              f"   (p90 {values[f'press_{case}_p90_us'] / 1000:.3f})")

    if shutil.which("pulseaudio") and shutil.which("pactl"):
        server = SoundServer()
        try:
            beep_env = dict(offscreen, **server.env)
            keys = ["beep_first_us", "beep_median_us", "beep_p90_us"]
            values = read_values(latency_program, run([latency_program, "--beep"], beep_env),
                                 keys)
        finally:
            server.close()
        print(f"{'refused press to beep, first (ms)':34}{'':10}"
              f"{values['beep_first_us'] / 1000:10.3f}")
        print(f"{'refused press to beep, later (ms)':34}{'':10}"
              f"{values['beep_median_us'] / 1000:10.3f}   (p90 {values['beep_p90_us'] / 1000:.3f})")
    else:
        print("refused press to beep: not measured, pulseaudio is not installed")

    idle_env = dict(env, QT_SCALE_FACTOR="1")
    floor_idle = idle_ticks([floor, "--stay"], idle_env)
    game_idle = idle_ticks([os.path.join(args.build, "quelt")], idle_env)
    print(f"{'CPU ticks idle for 5 s':34}{floor_idle:10d}{game_idle:10d}")


if __name__ == "__main__":
    main()
