#!/usr/bin/env python3
"""Runs the trace probe with the Java side's flow flag on and off and checks
the log it writes: with the flag on it opens with the first SQLAllocHandle and
carries return lines; with it off it holds no flow message; never a pass
phrase."""
import os
import subprocess
import sys
import tempfile

PASS_PHRASES = ["UserPassPhrase4711", "OsPassPhrase4711", "KeyPassPhrase4711"]


def run_probe(probe, flow):
    with tempfile.TemporaryDirectory() as directory:
        log = os.path.join(directory, "trace.log")
        env = dict(os.environ)
        env["QVDBC_JVM_OPTIONS"] = "-Dqvdbc.log.flow=%s;-Dqvdbc.log.file=%s" % (
            "true" if flow else "false", log)
        result = subprocess.run([probe], env=env, capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            sys.exit("probe failed (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        if not os.path.exists(log):
            return []
        with open(log, encoding="utf-8") as f:
            # Each line: date, time, level, message.
            return [line.rstrip("\n").split(" ", 3) for line in f if line.strip()]


def main():
    probe = sys.argv[1]
    failures = []

    lines = run_probe(probe, flow=True)
    flow = [parts[3] for parts in lines if len(parts) == 4 and parts[2] == "FLOW"]
    if not flow or flow[0] != "->SQLAllocHandle type=1":
        failures.append("flow on: first message is %r" % (flow[:1],))
    if not any(message.startswith("Return ") for message in flow):
        failures.append("flow on: no Return line")
    if not any(message.startswith("->SQLConnect") for message in flow):
        failures.append("flow on: no SQLConnect line")
    if "->SQLSetConnectOption option=12345 value=-1" not in flow:
        failures.append("flow on: a value of -1 is not traced as -1")
    text = "\n".join(" ".join(parts) for parts in lines)
    for secret in PASS_PHRASES:
        if secret in text:
            failures.append("flow on: pass phrase %s is in the trace" % secret)

    lines = run_probe(probe, flow=False)
    levels = {parts[2] for parts in lines if len(parts) == 4}
    if levels - {"ERROR"}:
        failures.append("flow off: messages of level %s" % sorted(levels - {"ERROR"}))
    text = "\n".join(" ".join(parts) for parts in lines)
    for secret in PASS_PHRASES:
        if secret in text:
            failures.append("flow off: pass phrase %s is in the trace" % secret)

    for failure in failures:
        print("FAIL: " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
