#!/usr/bin/env python3
"""Runs the scene-change benchmark of two builds alternately and prints their medians side by side.

Usage: bench/compare_scene_changes.py BEFORE_BENCH AFTER_BENCH [RUNS]
where each BENCH is a bench_scene_change_bench executable (for example one built from main and
one from a branch, both Release). Each run plays the navigation round once with the engine's
defaults (Arg 1) in a process of its own; the order of the two builds is swapped every run, so
a change in the machine's load falls on both alike. Prints, per change of scene, the median
longest frame in wall and main-thread CPU milliseconds, then the median frame and peak memory.
"""
import json
import statistics
import subprocess
import sys


def run_once(bench):
    out = subprocess.run(
        [bench, "--benchmark_filter=BM_NavigationSceneChanges/1", "--benchmark_format=json"],
        capture_output=True, text=True, check=True).stdout
    result = json.loads(out)["benchmarks"][0]
    if result.get("error_occurred"):
        sys.exit(f"{bench}: {result.get('error_message')}")
    return {name: value for name, value in result.items()
            if isinstance(value, float) and name not in ("real_time", "cpu_time")}


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    benches = {"before": sys.argv[1], "after": sys.argv[2]}
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 21
    samples = {label: {} for label in benches}
    for i in range(runs):
        order = list(benches) if i % 2 == 0 else list(reversed(benches))
        for label in order:
            for name, value in run_once(benches[label]).items():
                samples[label].setdefault(name, []).append(value)

    def median(label, name):
        values = samples[label].get(name)
        return f"{statistics.median(values):.2f}" if values else "-"

    print(f"medians of {runs} runs each")
    print("change\tbefore_wall\tafter_wall\tbefore_cpu\tafter_cpu")
    for name in sorted(samples["after"]):
        if name.endswith("_cpu"):
            continue
        columns = [median(label, name) for label in benches]
        columns += [median(label, name + "_cpu") for label in benches]
        print(name, *columns, sep="\t")


if __name__ == "__main__":
    main()
