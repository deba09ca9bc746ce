#!/usr/bin/env python3
"""Engine sources are compiled on their own includes: a source that leaves out a header it
needs fails the everyday build, as it fails the fuzz build, which has no precompiled header.
Each distinct compile command of the engine's sources (compile_commands.json) compiles a small
file with its header and must refuse it with the header left out."""
import json
import os
import shlex
import subprocess
import sys
import tempfile

COMMANDS = sys.argv[1]
# (header, a use of it): one header of the system, one of the standard library.
CASES = [("unistd.h", "int f() { return ::unlink(\"\"); }"),
         ("vector", "int f() { return int(std::vector<int>(3).size()); }")]
# Flags that write a dependency file next to the real object's.
DEP_FLAGS = {"-MD", "-MMD", "-MP"}
DEP_FLAGS_WITH_VALUE = {"-MT", "-MF", "-MQ"}


def args_of(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def object_of(entry):
    args = args_of(entry)
    return args[args.index("-o") + 1] if "-o" in args else entry.get("output", "")


def flags_of(entry):
    """The command without its source, object and dependency file."""
    out, skip = [], False
    for a in args_of(entry):
        if skip:
            skip = False
        elif a in DEP_FLAGS_WITH_VALUE or a in ("-o", "-c"):
            skip = True
        elif a not in DEP_FLAGS:
            out.append(a)
    return tuple(out)


def compiles(flags, directory, path):
    r = subprocess.run(list(flags) + ["-fsyntax-only", path], cwd=directory,
                       capture_output=True, text=True)
    return r.returncode == 0, r.stderr


with open(COMMANDS) as f:
    entries = [e for e in json.load(f) if "/tabulor_engine.dir/" in object_of(e)]
if not entries:
    print(f"FAILED no engine source in {COMMANDS}")
    sys.exit(1)

commands = {}
for e in entries:
    commands.setdefault(flags_of(e), (e["directory"], e["file"]))

failures = []
with tempfile.TemporaryDirectory() as t:
    for flags, (directory, example) in commands.items():
        for header, use in CASES:
            whole = os.path.join(t, "whole.cpp")
            planted = os.path.join(t, "planted.cpp")
            with open(whole, "w") as f:
                f.write(f"#include <{header}>\n{use}\n")
            with open(planted, "w") as f:
                f.write(f"{use}\n")
            ok, err = compiles(flags, directory, whole)
            if not ok:
                failures.append(f"<{header}> with its include does not compile as {example}"
                                f" is compiled:\n{err}")
                continue
            ok, _ = compiles(flags, directory, planted)
            if ok:
                failures.append(f"a use of <{header}> without its include compiles as {example}"
                                f" is compiled (a precompiled or forced header?): "
                                f"{shlex.join(flags)}")

for f in failures:
    print("FAILED", f)
print(f"{len(commands)} engine compile command(s), {len(commands) * len(CASES)} cases, "
      f"{len(failures)} failed")
sys.exit(1 if failures else 0)
