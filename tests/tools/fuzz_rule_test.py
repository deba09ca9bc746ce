#!/usr/bin/env python3
"""`make fuzz-run` on fake targets: every target runs even after one fails, the inputs saved in
this run are listed at the end, and the rule fails exactly when there is a finding."""
import os
import stat
import subprocess
import sys
import tempfile

MAKEFILE = sys.argv[1]

OK = "#!/bin/sh\necho ran $0 >> \"$RUNS\"\nexit 0\n"
# A target that finds something: libFuzzer saves the input under the artifact prefix and
# exits non-zero.
FINDS = """#!/bin/sh
echo ran $0 >> "$RUNS"
for a in "$@"; do case "$a" in -artifact_prefix=*) p="${a#-artifact_prefix=}";; esac; done
echo boom > "${p}crash-1"
exit 77
"""

# The same, its input saved within the clock tick the run began in: its time equals the start's.
FINDS_AT_ONCE = FINDS.replace('echo boom > "${p}crash-1"\n',
                              'echo boom > "${p}crash-1"\ntouch -r "$(dirname "$p")/.run" "${p}crash-1"\n')


def run(targets):
    with tempfile.TemporaryDirectory() as build:
        folder = os.path.join(build, "tests", "fuzz")
        os.makedirs(folder)
        for name, script in targets.items():
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write(script)
            os.chmod(path, stat.S_IRWXU)
        # An input saved by an earlier run is not a finding of this one.
        os.makedirs(os.path.join(build, "artifacts"))
        old = os.path.join(build, "artifacts", "old-crash-0")
        with open(old, "w") as f:
            f.write("old")
        os.utime(old, (1, 1))
        runs = os.path.join(build, "runs")
        env = dict(os.environ, RUNS=runs)
        r = subprocess.run(["make", "-s", "-f", MAKEFILE, "fuzz-run", "FUZZ_BUILD=" + build,
                            "FUZZ_TARGETS=" + " ".join(targets), "FUZZ_SECONDS=1"],
                           capture_output=True, text=True, env=env,
                           cwd=os.path.dirname(MAKEFILE))
        ran = open(runs).read().split("\n") if os.path.exists(runs) else []
        return r.returncode, r.stdout, sum(1 for line in ran if line.startswith("ran "))


failures = []
cases = [
    ("all clean", {"fuzz_a": OK, "fuzz_b": OK}, 0, 2, ["fuzz: no findings"], ["old-crash"]),
    ("first finds", {"fuzz_a": FINDS, "fuzz_b": OK, "fuzz_c": OK}, 2, 3,
     ["fuzz: findings", "fuzz_a stopped with a finding", "/artifacts/a-crash-1"], ["old-crash"]),
    ("two find", {"fuzz_a": FINDS, "fuzz_b": OK, "fuzz_c": FINDS}, 2, 3,
     ["fuzz_a stopped", "fuzz_c stopped", "a-crash-1", "c-crash-1"], ["fuzz_b stopped"]),
    ("finds within the first tick", {"fuzz_a": FINDS_AT_ONCE, "fuzz_b": OK}, 2, 2,
     ["fuzz: findings", "/artifacts/a-crash-1"], ["old-crash"]),
]
for name, targets, code, count, present, absent in cases:
    rc, out, ran = run(targets)
    if (rc != 0) != (code != 0):
        failures.append(f"{name}: exit {rc}\n{out}")
    if ran != count:
        failures.append(f"{name}: {ran} targets ran, expected {count}")
    for text in present:
        if text not in out:
            failures.append(f"{name}: '{text}' missing from\n{out}")
    for text in absent:
        if text in out:
            failures.append(f"{name}: '{text}' listed in\n{out}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
