#!/usr/bin/env python3
"""Prints the one table of `./corvane bench`: each line a figure, ours against the
baseline measured in the same program run, their ratio, the goal and whether it is met.

Each bench program wrote its results as JSON (--benchmark_out) into the folder given as
the only argument. A figure compares medians over the repetitions, so one noisy
repetition on a shared machine moves nothing. Exits 1 when a figure misses its goal or
its results are missing, so a script can tell.
"""
import json
import statistics
import sys
from pathlib import Path

# Seconds per unit of google benchmark's time_unit.
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# (what is measured, program, ours, baseline(s) summed, goal, kind)
#   kind "time":       ratio = ours' time / baseline's time, met when ratio <= goal
#   kind "rate":       ratio = ours' items per second / baseline's, met when ratio >= goal
#   kind "growth":     ours' time per row at the larger size / at the smaller size (ours
#                      is the larger, baseline the smaller), met when <= goal
# A goal of None reports the ratio without judging it.
FIGURES = [
    ("form start: GetController to the form shown, vs the same widgets in plain Qt",
     "bench_form_start", "BM_FormStart", ["BM_Baseline_PlainQtWidgetTree"], 1.5, "time"),
    ("select panel: 100,000 lookup rows, vs QStandardItemModel",
     "bench_select_panel", "BM_SelectPanel_AddRowFromLookup/100000",
     ["BM_Baseline_QStandardItemModel/100000"], 1.5, "time"),
    ("select panel: 100,000 rows checking duplicates, vs QStandardItemModel",
     "bench_select_panel", "BM_SelectPanel_AddRowFromLookupCheckingDuplicates/100000",
     ["BM_Baseline_QStandardItemModel/100000"], 1.5, "time"),
    ("select panel: time per row at 100,000 rows, vs at 25,000 (linear)",
     "bench_select_panel", "BM_SelectPanel_AddRowFromLookup/100000",
     ["BM_SelectPanel_AddRowFromLookup/25000"], 1.3, "growth"),
    ("select panel checking duplicates: time per row at 100,000, vs at 25,000",
     "bench_select_panel", "BM_SelectPanel_AddRowFromLookupCheckingDuplicates/100000",
     ["BM_SelectPanel_AddRowFromLookupCheckingDuplicates/25000"], 1.3, "growth"),
    ("ToUIValue on a 1 MB nested array, vs raw OpenCC on the same texts",
     "bench_l10n", "BM_ToUIValue/1048576", ["BM_OpenCCDirect/1048576"], 1.3, "time"),
    ("submission over loopback gRPC, vs bare gRPC echo + plain insert",
     "bench_appserver", "BM_RequestRoundTripOverGrpc",
     ["BM_BareGrpcEchoOfTheSamePayload", "BM_PlainInsertsOfTheSameRows"], 1.3, "time"),
    ("submission in process, vs the plain insert",
     "bench_appserver", "BM_RequestSubmissionsInProcess", ["BM_PlainInsertsOfTheSameRows"], 1.2, "time"),
    ("50 clients, 2 servers, PostgreSQL: submissions/s, vs 50 connections inserting",
     "bench_appserver_postgres", "BM_ConcurrentSubmissions", ["BM_Baseline_ConcurrentInserts"], 0.5, "rate"),
    ("50 clients: calls/s of a bare gRPC echo (the transport's ceiling), vs the same inserts",
     "bench_appserver_postgres", "BM_Floor_ConcurrentGrpcEcho", ["BM_Baseline_ConcurrentInserts"], None, "rate"),
    ("scheme list of 10,000 schemes, vs plain query into a QListWidget",
     "bench_report_form", "BM_SchemeList", ["BM_BaselineSchemeQueryAndListWidget"], None, "time"),
    ("form OK (submission), vs the same Request made directly",
     "bench_report_form", "BM_FormOk", ["BM_BaselineDirectRequest"], None, "time"),
    ("report of 10,000 institutions, PDF, vs plain text lines",
     "bench_banklist_report", "BM_PdfReport", ["BM_Baseline_PlainTextLines"], None, "time"),
    ("report of 10,000 institutions, CSV, vs plain text lines",
     "bench_banklist_report", "BM_CsvReport", ["BM_Baseline_PlainTextLines"], None, "time"),
    ("report of 10,000 institutions, HTML, vs plain text lines",
     "bench_banklist_report", "BM_HtmlReport", ["BM_Baseline_PlainTextLines"], None, "time"),
    ("report of 10,000 institutions, web data, vs plain text lines",
     "bench_banklist_report", "BM_WebData", ["BM_Baseline_PlainTextLines"], None, "time"),
]


class Missing(Exception):
    pass


def load(folder):
    """{program: {benchmark name: [runs]}} of the individual repetitions."""
    results = {}
    for file in sorted(Path(folder).glob("*.json")):
        try:
            data = json.loads(file.read_text())
        except (OSError, ValueError):
            continue
        runs = results.setdefault(file.stem, {})
        for run in data.get("benchmarks", []):
            if run.get("run_type") != "iteration" or run.get("error_occurred"):
                continue
            runs.setdefault(plain_name(run["run_name"]), []).append(run)
    return results


def plain_name(run_name):
    """The benchmark's name and arguments, without the "/real_time" and "/threads:N" marks."""
    parts = run_name.split("/")
    return "/".join(p for p in parts if p != "real_time" and not p.startswith("threads:"))


def median_seconds(runs):
    return statistics.median(r["real_time"] * UNITS[r.get("time_unit", "ns")] for r in runs)


def median_rate(runs):
    return statistics.median(r["items_per_second"] for r in runs)


def runs_of(results, program, name):
    runs = results.get(program, {}).get(name)
    if not runs:
        raise Missing(f"{program} {name}")
    return runs


def rows_in(name):
    return int(name.rsplit("/", 1)[1])


def measure(results, program, ours, baselines, kind):
    """(ours, baseline, ratio, unit) of one figure."""
    if kind == "rate":
        mine = median_rate(runs_of(results, program, ours))
        base = sum(median_rate(runs_of(results, program, b)) for b in baselines)
        return mine, base, mine / base, "/s"
    mine = median_seconds(runs_of(results, program, ours))
    base = sum(median_seconds(runs_of(results, program, b)) for b in baselines)
    if kind == "growth":
        per_row_mine = mine / rows_in(ours)
        per_row_base = base / rows_in(baselines[0])
        return per_row_mine, per_row_base, per_row_mine / per_row_base, "s/row"
    return mine, base, mine / base, "s"


def readable(value, unit):
    if unit == "/s":
        return f"{value:,.0f}/s"
    for scale, suffix in ((1.0, "s"), (1e-3, "ms"), (1e-6, "us"), (1e-9, "ns")):
        if value >= scale:
            return f"{value / scale:.3g} {suffix}" + ("/row" if unit == "s/row" else "")
    return f"{value / 1e-9:.3g} ns" + ("/row" if unit == "s/row" else "")


def main():
    if len(sys.argv) != 2:
        print("usage: bench_table.py RESULTS_FOLDER", file=sys.stderr)
        return 2
    results = load(sys.argv[1])
    header = ("figure", "ours", "baseline", "ratio", "goal", "met")
    lines = []
    all_met = True
    for what, program, ours, baselines, goal, kind in FIGURES:
        try:
            mine, base, ratio, unit = measure(results, program, ours, baselines, kind)
        except Missing as missing:
            lines.append((what, "-", "-", "-", "-", f"no result ({missing})"))
            all_met = False
            continue
        if goal is None:
            goal_text, met = "-", "reported"
        else:
            goal_text = (">= " if kind == "rate" else "<= ") + f"{goal}x"
            ok = ratio >= goal if kind == "rate" else ratio <= goal
            met = "yes" if ok else "NO"
            all_met = all_met and ok
        lines.append((what, readable(mine, unit), readable(base, unit), f"{ratio:.2f}x", goal_text, met))
    widths = [max(len(row[i]) for row in [header] + lines) for i in range(len(header))]
    rule = "  ".join("-" * w for w in widths)
    for row in [header, None] + lines:
        print(rule if row is None else "  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
    return 0 if all_met else 1


if __name__ == "__main__":
    sys.exit(main())
