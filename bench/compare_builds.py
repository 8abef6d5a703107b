#!/usr/bin/env python3
"""Runs one benchmark program of two builds alternately and prints their medians side by side.

Usage: bench/compare_builds.py BEFORE_BENCH AFTER_BENCH RUNS FILTER [COUNTER ...]
where each BENCH is the same bench_* program built from two trees (for example main and a
branch, both Release). Each run invokes both programs once with --benchmark_filter=FILTER, the
order swapped every run, so a change in the machine's load falls on both alike. Prints, per
benchmark case and counter (the real time when none is named; every counter with "all"), the
median of the runs for each build and their ratio, after / before. Each run's figures also go
to standard error as they come, one JSON line a build.
"""
import json
import statistics
import subprocess
import sys


def run_once(bench, case_filter):
    out = subprocess.run(
        [bench, f"--benchmark_filter={case_filter}", "--benchmark_format=json"],
        capture_output=True, text=True, check=True).stdout
    results = {}
    for result in json.loads(out)["benchmarks"]:
        if result.get("error_occurred"):
            sys.exit(f"{bench}: {result['name']}: {result.get('error_message')}")
        results[result["name"]] = {name: value for name, value in result.items()
                                   if isinstance(value, (int, float))}
    return results


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    benches = {"before": sys.argv[1], "after": sys.argv[2]}
    runs = int(sys.argv[3])
    case_filter = sys.argv[4]
    wanted = sys.argv[5:] or ["real_time"]
    samples = {label: {} for label in benches}
    for i in range(runs):
        order = list(benches) if i % 2 == 0 else list(reversed(benches))
        for label in order:
            results = run_once(benches[label], case_filter)
            # Each run's figures as they come, so a long comparison cut short keeps them.
            print(json.dumps({"run": i + 1, "build": label, "results": results}),
                  file=sys.stderr, flush=True)
            for case, values in results.items():
                for name, value in values.items():
                    samples[label].setdefault((case, name), []).append(value)

    def median(label, key):
        values = samples[label].get(key)
        return statistics.median(values) if values else None

    print(f"medians of {runs} runs each")
    print("case\tcounter\tbefore\tafter\tafter/before")
    keys = sorted(set(samples["before"]) | set(samples["after"]))
    for case, name in keys:
        if wanted != ["all"] and name not in wanted:
            continue
        if name in ("iterations", "repetitions", "repetition_index", "threads", "family_index",
                    "per_family_instance_index"):
            continue
        before, after = median("before", (case, name)), median("after", (case, name))
        ratio = f"{after / before:.2f}" if before and after is not None else "-"
        show = lambda v: "-" if v is None else f"{v:.3g}"
        print(case, name, show(before), show(after), ratio, sep="\t")


if __name__ == "__main__":
    main()
