#!/usr/bin/env python3
"""Measures the game's running costs and prints each figure beside its target and, where one is
measured, beside a peer game's (Frozen Bubble, Debian package frozen-bubble) under the same Xvfb.

    tools/measure/measure.py [--build build/release] [--seconds 10] [--no-peer] [--only NAME,...]

Processor time is the process's own (user + system ticks from /proc over a window of wall time,
the median of a few runs), so that other work on a shared machine changes it little; memory is
the peak resident size (VmHWM). Every run uses a fresh data folder; nothing touches the player's
progress. Needs Xvfb; xdotool for the peer.
"""
import argparse
import json
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def status_mb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def peak_rss_mb(pid):
    return status_mb(pid, "VmHWM")


def rss_mb(pid):
    return status_mb(pid, "VmRSS")


class Xvfb:
    def __enter__(self):
        for n in range(90, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                self.display = f":{n}"
                break
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


class Game:
    """The game in a window under Xvfb, with a fresh data folder."""

    def __init__(self, build, display, args, script=None, command="play", progress=None):
        self.data = tempfile.mkdtemp(prefix="reefspin-measure-")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        exe = os.path.join(build, "reefspin")
        if progress:
            path = os.path.join(self.data, "progress.json")
            with open(path, "w") as f:
                json.dump(progress, f)
            subprocess.run([exe, "--data-dir", self.data, "progress", "import", path], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cmd = [exe, "--data-dir", self.data, command, *args]
        if script:
            path = os.path.join(self.data, "measure.script")
            with open(path, "w") as f:
                f.write(script)
            cmd += ["--script", path]
        self.proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.data, ignore_errors=True)


def cpu_share(proc, warmup, seconds):
    """Share of one core the process uses over `seconds` after `warmup`, and its peak memory."""
    time.sleep(warmup)
    if proc.poll() is not None:
        return None, None
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(seconds)
    if proc.poll() is not None:
        return None, None
    c1, t1 = cpu_seconds(proc.pid), time.monotonic()
    return (c1 - c0) / (t1 - t0), peak_rss_mb(proc.pid)


def shots_script(seconds, lead):
    lines = [f"wait {lead}"]
    for _ in range(int(seconds + lead + 5)):
        lines += ["bot 1", "wait 1"]
    return "\n".join(lines) + "\n"


# Saved progress of a player who has won level 1 (for `reefspin progress import`).
LEVEL_ONE_WON = {"format": "reefspin-progress", "version": 1, "curLevel": 2, "curPassedLevel": 1, "gems": 0,
                 "levels": [{"level": 1, "stars": 2, "score": 1000}], "items": [], "serialNumber": "", "tasks": [],
                 "taskEvents": {"laserUses": 0}}


def measure_screens(build, display, seconds, repeats):
    """Processor share (median of `repeats` runs) and peak memory of each screen that sits idle,
    and of a level in play. The result screen is measured once its win effects are over: the bot
    shoots, the script waits on the result. The level map is a player's who won level 1 (Start
    leads there); the map editor sits on level 1's map."""
    screens = {
        "start menu (idle)": ("play", ["--frames", "0"], None, 4.0, None),
        "level map (idle)": ("play", ["--scene", "Menu"], "wait 1\nclick StartBtn\nwait 600\n", 5.0, LEVEL_ONE_WON),
        "level 1 waiting for the shot": ("play", ["--level", "1"], None, 5.0, None),
        # One seed for every run: the bot's shots decide how many bursts and effects are drawn.
        "level 1, a shot every second": ("play", ["--level", "1", "--seed", "1"], shots_script(seconds, 3), 3.5, None),
        "result screen after the bot's win": ("play", ["--level", "1", "--seed", "1"], "bot 300\nwait 600\n", 40.0,
                                              None),
        "map editor (idle, level 1's map)": ("editor", ["--level", "1"], None, 4.0, None),
    }
    out = {}
    for name, (command, args, script, warmup, progress) in screens.items():
        shares, peaks = [], []
        for _ in range(repeats):
            g = Game(build, display, args, script, command, progress)
            try:
                share, peak = cpu_share(g.proc, warmup, seconds)
            finally:
                g.close()
            if share is not None:
                shares.append(share)
                peaks.append(peak)
        out[name] = (statistics.median(shares), max(peaks)) if shares else (None, None)
    return out


def measure_peer(display, seconds):
    """Frozen Bubble in its first level, idle and with a shot every second."""
    exe = shutil.which("frozen-bubble") or "/usr/games/frozen-bubble"
    if not os.path.exists(exe) or not shutil.which("xdotool"):
        return {}
    home = tempfile.mkdtemp(prefix="peer-home-")
    env = dict(os.environ, DISPLAY=display, HOME=home, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    proc = subprocess.Popen([exe, "--no-sound"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xenv = dict(os.environ, DISPLAY=display)

    def key(name, hold=0.15):
        subprocess.run(["xdotool", "keydown", name], env=xenv)
        time.sleep(hold)
        subprocess.run(["xdotool", "keyup", name], env=xenv)

    out = {}
    try:
        time.sleep(6)
        key("Return")  # main menu: start a 1-player game
        time.sleep(2)
        key("Return")  # play the default level set
        time.sleep(3)
        out["level idle"] = cpu_share(proc, 1, seconds)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        end = t0 + seconds
        while time.monotonic() < end:
            key("Left", 0.1)
            key("Up", 0.1)
            time.sleep(0.7)
        c1, t1 = cpu_seconds(proc.pid), time.monotonic()
        out["level, a shot every second"] = ((c1 - c0) / (t1 - t0), peak_rss_mb(proc.pid))
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)
    return out


def measure_play_side_by_side(build, display, seconds, rounds):
    """A level played with a shot every second, ours and the peer's one after the other in each
    round, so that both see the machine alike (a shared machine's speed drifts over minutes):
    the median share of each and the median of the rounds' ratios."""
    ours, theirs, ratios = [], [], []
    for _ in range(rounds):
        g = Game(build, display, ["--level", "1", "--seed", "1"], shots_script(seconds, 3), "play", None)
        try:
            share, _ = cpu_share(g.proc, 3.5, seconds)
        finally:
            g.close()
        peer = measure_peer(display, seconds).get("level, a shot every second", (None, None))[0]
        if share is None or not peer:
            continue
        ours.append(share)
        theirs.append(peer)
        ratios.append(share / peer)
    if not ratios:
        return None
    return statistics.median(ours), statistics.median(theirs), statistics.median(ratios), ratios


def measure_first_frame(build, display, runs=10):
    """Whole run of one frame (start, first presented frame, quit): an upper bound of the first frame."""
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    times = []
    for _ in range(runs):
        data = tempfile.mkdtemp(prefix="reefspin-ff-")
        t0 = time.monotonic()
        subprocess.run([os.path.join(build, "reefspin"), "--data-dir", data, "play", "--frames", "1"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.monotonic() - t0)
        shutil.rmtree(data, ignore_errors=True)
    return statistics.median(times) * 1000


def ten_levels_script(levels):
    """The bot plays a level, the result screen shows for a while, then its Next opens the next
    level after a win, its Retry the same level again after a loss ("ContinueBtn|LoseRestartBtn":
    whichever is shown), so that every round ends on a result screen; taps close the guides a
    level may open first (a tap with none open is one more shot)."""
    one = ("wait 2.5\ntap 360 700\nwait 1.2\ntap 360 700\nwait 1.2\ntap 360 700\nwait 1\n"
           "bot 300\nwait 7\nexpect Game\nclick ContinueBtn|LoseRestartBtn\nwait 1\n")
    return one * levels


def measure_levels_memory(build, display, levels=10):
    """Peak memory over levels played in a row by the bot in one run, result screens included:
    for each result screen as it is left, the level it was, whether it was won, the peak so far
    and the resident memory then."""
    data = tempfile.mkdtemp(prefix="reefspin-measure-")
    script = os.path.join(data, "measure.script")
    with open(script, "w") as f:
        f.write(ten_levels_script(levels))
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    cmd = [os.path.join(build, "reefspin"), "--data-dir", data, "play", "--level", "1", "--seed", "1", "--status",
           "--script", script]
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    rounds = []
    try:
        for line in proc.stdout:
            m = re.search(r'"currentLevel":(\d+)', line)
            if m and proc.poll() is None:
                won = re.search(r'"result":"(\w+)"', line)
                try:
                    rounds.append((int(m.group(1)), won.group(1) if won else "?", peak_rss_mb(proc.pid),
                                   rss_mb(proc.pid)))
                except FileNotFoundError:
                    break
        proc.wait(30)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        shutil.rmtree(data, ignore_errors=True)
    return rounds[:levels]  # the run's last status line, at its end, is no result screen


def measure_headless(build, repeats=3):
    """Speed of `sim` against real time (scripted aims, and the greedy bot) in processor time
    (user + system, best of `repeats`), its start-up left out: each level's run less a run of the
    same level that stops after one shot, frames and time alike."""
    exe = os.path.join(build, "reefspin")

    def timed(args):
        best, frames = None, 0
        for _ in range(repeats):
            r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
            r = subprocess.run([exe, "sim", *args], capture_output=True, text=True)
            r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = (r1.ru_utime - r0.ru_utime) + (r1.ru_stime - r0.ru_stime)
            m = re.search(r"frames (\d+)", r.stdout)
            frames = int(m.group(1)) if m else 0
            best = cpu if best is None else min(best, cpu)
        return best, frames

    out = {}
    for name, args in {"sim, scripted aims": ["--aims", ",".join(["0", "-20", "20", "-40", "40"] * 6)],
                       "sim, greedy bot": ["--bot", "greedy"]}.items():
        frames, cpu = 0, 0.0
        for level in (1, 2, 3, 4, 5):
            c1, f1 = timed(["--level", str(level), "--aims", "0", "--max-shots", "1"])
            c, f = timed(["--level", str(level), *args])
            cpu += max(c - c1, 1e-3)
            frames += f - f1
        out[name] = (frames / 60.0) / cpu
    return out


def run_bench(build, name, pattern):
    """Processor time per iteration in µs of each benchmark of `name` matching `pattern`, with its
    label and counters; None when the benchmark program is not built."""
    exe = os.path.join(build, "bench", name)
    if not os.path.exists(exe):
        return None
    r = subprocess.run([exe, f"--benchmark_filter={pattern}", "--benchmark_format=json",
                        "--benchmark_min_time=0.5"], capture_output=True, text=True)
    try:
        data = json.loads(r.stdout)
    except json.JSONDecodeError:
        return {}
    unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3}
    skip = {"name", "run_name", "run_type", "family_index", "per_family_instance_index", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
            "aggregate_name", "aggregate_unit", "error_occurred", "error_message"}
    out = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        counters = {k: v for k, v in b.items() if k not in skip and isinstance(v, (int, float))}
        out[b["name"]] = (b["cpu_time"] * unit.get(b["time_unit"], 1.0), b.get("label", ""), counters)
    return out


# The benchmarks the figures come from: program, filter, and each figure's target by name.
BENCHES = [
    ("bench_play", "BM_Frame", lambda name: "≤ 0.25 ms"),
    ("bench_physics", "BM_FixedStep", lambda name: "≤ 0.25 ms"),  # a step is part of a frame
    ("bench_render", ".*", lambda name: "≤ 2 ms" if name.startswith("RenderBoard") else ""),
]


def print_benches(build):
    for program, pattern, target in BENCHES:
        found = run_bench(build, program, pattern)
        if found is None:
            row(f"bench: {program}", "not built", "", unit="")
            continue
        for name, (us, label, counters) in found.items():
            title = f"bench: {name}" + (f" ({label})" if label else "")
            row(title, f"{us / 1000:.3f} ms", target(name))
            extra = {k: v for k, v in counters.items() if k.endswith("_MB")}
            if extra:
                print("    " + ", ".join(f"{k} {v:.1f}" for k, v in extra.items()))


def row(name, ours, target, peer="", unit=""):
    fmt = lambda v: (f"{v:.3g}{unit}" if isinstance(v, (int, float)) else (v or "—"))
    print(f"{name:<44} {fmt(ours):>14} {target:>16} {fmt(peer):>14}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--repeats", type=int, default=3, help="runs of each screen (the median is shown)")
    ap.add_argument("--no-peer", action="store_true")
    ap.add_argument("--only", default="", help="screens,peer,firstframe,memory,headless,bench")
    a = ap.parse_args()
    only = set(filter(None, a.only.split(",")))
    want = lambda k: not only or k in only
    if not os.path.exists(os.path.join(a.build, "reefspin")):
        sys.exit(f"measure: no program in {a.build} (build it first: make release)")

    print(f"machine: {os.cpu_count()} cores; window figures under Xvfb; share = part of one core")
    print(f"{'figure':<44} {'ours':>14} {'target':>16} {'peer':>14}")
    with Xvfb() as x:
        peer = measure_peer(x.display, a.seconds) if want("peer") and not a.no_peer else {}
        peer_idle = peer.get("level idle", (None, None))
        peer_play = peer.get("level, a shot every second", (None, None))
        if want("screens"):
            for name, (share, mem) in measure_screens(a.build, x.display, a.seconds, a.repeats).items():
                playing = "a shot" in name
                ref = peer_play if playing else peer_idle
                target = ("≤ 1× peer" if playing else "≤ 0.5× peer") if ref[0] else ""
                if share is None:
                    row(f"cpu: {name}", "ended early", target)
                    continue
                ratio = f" ({share / ref[0]:.2f}×)" if ref[0] else ""
                row(f"cpu: {name}", f"{share * 100:.1f}%{ratio}", target, f"{ref[0] * 100:.1f}%" if ref[0] else "")
                mem_target = "≤ 50 MB" if "menu" in name else "" if "editor" in name else "≤ 60 MB"
                row(f"memory: {name}", mem, mem_target, ref[1] if ref[1] else "", " MB")
            if peer_play[0]:
                side = measure_play_side_by_side(a.build, x.display, a.seconds, a.repeats)
                if side:
                    ours, theirs, ratio, ratios = side
                    row(f"cpu: a shot every second, {len(ratios)} rounds side by side", f"{ours * 100:.1f}% ({ratio:.2f}×)",
                        "≤ 1× peer", f"{theirs * 100:.1f}%")
                    print("    ours / peer in each round: " + ", ".join(f"{r:.2f}×" for r in ratios))
        if want("firstframe"):
            row("first frame (whole 1-frame run, median of 10)", measure_first_frame(a.build, x.display), "≤ 300 ms",
                unit=" ms")
        if want("memory"):
            rounds = measure_levels_memory(a.build, x.display)
            if rounds:
                row(f"memory: peak over {len(rounds)} result screens in a row (bot)", max(r[2] for r in rounds),
                    "≤ 60 MB, flat", peer_idle[1] or "", " MB")
                print("    peak so far / resident after each result screen: " +
                      ", ".join(f"level {lv} {res.lower()} {peak:.0f}/{now:.0f}" for lv, res, peak, now in rounds) + " MB")
            else:
                row("memory: levels in a row (bot)", "no result", "≤ 60 MB, flat")
    if want("headless"):
        for name, speed in measure_headless(a.build).items():
            row(f"headless: {name}", f"{speed:.0f}×", "≥ 1000×" if "aims" in name else "≥ 500×")
    if want("bench"):
        print_benches(a.build)


if __name__ == "__main__":
    main()
