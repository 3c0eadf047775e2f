#!/usr/bin/env python3
"""Runs every widget and desktop test binary many copies side by side, round
after round, and reports the runs that hung or failed.

    scripts/suite-under-load.py [--build build] [--copies 8] [--rounds 5]
                                [--timeout-widgets 300] [--timeout-desktop 900]
                                [--layers widgets,desktop] [--only REGEX]

The binaries and their environments come from CTest (so the list follows the
CMake files): a widget binary runs whole, with all its cases; a desktop test
is one Python module. A run that outlives its timeout counts as hung: its
threads' stacks (gdb) go into its log before its process group is ended.
Logs of every run that did not pass are kept in <build>/under-load/.
Exit status 0 only when every run passed.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time


def ctest_binaries(build, layers):
    """(name, layer, command, environment, folder) of each test binary, from CTest."""
    out = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", "-L", "|".join(layers)],
                         capture_output=True, text=True, check=True).stdout
    binaries = {}
    for test in json.loads(out)["tests"]:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        layer = next((label for label in props.get("LABELS", []) if label in layers), None)
        if layer is None or not test.get("command"):
            continue
        # One binary: the command without the case a CTest entry picks out of it.
        command = [a for a in test["command"] if not a.startswith("--gtest_")]
        key = tuple(command)
        if key in binaries:
            continue
        env = dict(os.environ)
        for assignment in props.get("ENVIRONMENT", []):
            name, _, value = assignment.partition("=")
            env[name] = value
        name = test["name"] if layer == "desktop" else f"widgets.{os.path.basename(command[0])}"
        binaries[key] = (name, layer, command, env, props.get("WORKING_DIRECTORY", build))
    return list(binaries.values())


def stacks(pid):
    if not shutil.which("gdb"):
        return "(no gdb for the stacks)\n"
    result = subprocess.run(["gdb", "-batch", "-p", str(pid), "-ex", "thread apply all bt 30"],
                            capture_output=True, text=True, timeout=120)
    return result.stdout


def group_members(pgid):
    """Processes of a process group, parents first (the test itself, then what it started)."""
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[2]) == pgid:
                    members.append((int(fields[1]), int(entry)))
            except (OSError, IndexError, ValueError):
                pass
    return [pid for _, pid in sorted(members, key=lambda m: m[1])]


def run_round(binary, copies, timeout, logs, round_number):
    name, layer, command, env, folder = binary
    runs = []
    for copy in range(copies):
        log_path = os.path.join(logs, f"{name}.r{round_number}.c{copy}.log")
        log = open(log_path, "w")
        log.write(f"$ (cd {folder} && {shlex.join(command)})\n")
        log.flush()
        process = subprocess.Popen(command, cwd=folder, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        runs.append({"process": process, "log": log, "path": log_path, "start": time.monotonic()})
    deadline = time.monotonic() + timeout
    while any(r["process"].poll() is None for r in runs) and time.monotonic() < deadline:
        time.sleep(0.2)
    results = []
    for r in runs:
        process = r["process"]
        hung = process.poll() is None
        if hung:
            r["log"].write(f"\n=== hung: still running after {timeout} s; stacks ===\n")
            for pid in group_members(process.pid):
                try:
                    r["log"].write(f"--- pid {pid}: {open(f'/proc/{pid}/cmdline').read().replace(chr(0), ' ')}\n")
                    r["log"].write(stacks(pid))
                except (OSError, subprocess.TimeoutExpired) as error:
                    r["log"].write(f"(no stacks: {error})\n")
            r["log"].flush()
            os.killpg(process.pid, signal.SIGKILL)  # the group this script started for the run
            process.wait()
        elapsed = time.monotonic() - r["start"]
        r["log"].close()
        status = "hung" if hung else ("passed" if process.returncode == 0 else "failed")
        if status == "passed":
            os.remove(r["path"])
        results.append((status, elapsed, r["path"]))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--copies", type=int, default=8)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--timeout-widgets", type=float, default=300)
    parser.add_argument("--timeout-desktop", type=float, default=900)
    parser.add_argument("--layers", default="widgets,desktop")
    parser.add_argument("--only", default="", help="runs only the binaries whose name matches")
    args = parser.parse_args()

    layers = [layer for layer in args.layers.split(",") if layer]
    binaries = [b for b in ctest_binaries(args.build, layers) if re.search(args.only, b[0])]
    if not binaries:
        sys.exit(f"no test binaries in {args.build} for {layers}")
    logs = os.path.join(args.build, "under-load")
    os.makedirs(logs, exist_ok=True)
    print(f"{len(binaries)} binaries, {args.copies} side by side x {args.rounds} rounds; logs in {logs}/", flush=True)
    print(f"{'binary':44} {'passed':>6} {'failed':>6} {'hung':>5} {'slowest s':>9}", flush=True)
    totals = {"passed": 0, "failed": 0, "hung": 0}
    kept = []
    started = time.monotonic()
    for binary in binaries:
        timeout = args.timeout_desktop if binary[1] == "desktop" else args.timeout_widgets
        counts = {"passed": 0, "failed": 0, "hung": 0}
        slowest = 0.0
        for round_number in range(1, args.rounds + 1):
            for status, elapsed, path in run_round(binary, args.copies, timeout, logs, round_number):
                counts[status] += 1
                slowest = max(slowest, elapsed)
                if status != "passed":
                    kept.append((status, path))
        for key in totals:
            totals[key] += counts[key]
        print(f"{binary[0]:44} {counts['passed']:6} {counts['failed']:6} {counts['hung']:5} {slowest:9.1f}",
              flush=True)
    runs = sum(totals.values())
    print(f"\n{runs} runs in {time.monotonic() - started:.0f} s: {totals['passed']} passed, "
          f"{totals['failed']} failed, {totals['hung']} hung")
    for status, path in kept:
        print(f"  {status}: {path}")
    sys.exit(0 if totals["failed"] == 0 and totals["hung"] == 0 else 1)


if __name__ == "__main__":
    main()
