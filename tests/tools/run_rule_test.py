#!/usr/bin/env python3
"""`make run` and `make test` with fake tools: what each asks the installer for, and what each
configures and builds. `make run` installs and builds the program alone; a build folder that
`make test` made keeps its settings under `make run`, and `make test` turns its tests back on."""
import os
import stat
import subprocess
import sys
import tempfile

MAKEFILE = sys.argv[1]
SOURCE = os.path.dirname(os.path.abspath(MAKEFILE))

# Every tool the rules call, as a script that writes its arguments to LOG. dpkg-query finds
# no package installed, as on a fresh machine; `locale -a` lists none.
LOGGER = "#!/bin/sh\necho \"$(basename $0) $*\" >> \"$LOG\"\n"
FAKES = {
    "dpkg-query": LOGGER + "exit 1\n",
    "apt-get": LOGGER,
    "sudo": "#!/bin/sh\nexec \"$@\"\n",
    "localedef": LOGGER,
    "locale": "#!/bin/sh\nexit 0\n",
    "cmake": LOGGER + "case \"$*\" in *' -B '*) mkdir -p \"$FAKE_BUILD\";"
             " touch \"$FAKE_BUILD/CMakeCache.txt\";; esac\n",
    "ctest": LOGGER,
}
# Only the test kit and the readers of exported files: the program needs none of them.
TEST_ONLY = ["libgtest-dev", "libgmock-dev", "googletest", "libbenchmark-dev", "pspp",
             "r-base-core", "r-cran-foreign", "r-cran-haven", "python3-dbfread",
             "python3-xlrd", "poppler-utils"]
# What the program's own build finds.
PROGRAM = ["cmake", "ninja-build", "qt6-base-dev", "qt6-svg-dev", "libhunspell-dev",
           "hunspell-en-us", "libssl-dev", "libicu-dev", "fonts-liberation2"]


def make(tools, build, rule, log):
    open(log, "w").close()
    env = dict(os.environ, LOG=log, FAKE_BUILD=build, PATH=tools + ":" + os.environ["PATH"])
    r = subprocess.run(["make", "-s", "-f", MAKEFILE, rule, "BUILD=" + build, "JOBS=2"],
                       capture_output=True, text=True, env=env, cwd=SOURCE)
    lines = open(log).read().splitlines()
    installed = [w for line in lines if line.startswith("apt-get install")
                 for w in line.split() if not w.startswith("-")][2:]
    return r, lines, installed


def main():
    failures = []

    def check(name, cond, detail=""):
        if not cond:
            failures.append(f"{name}: {detail}")

    with tempfile.TemporaryDirectory() as tmp:
        tools = os.path.join(tmp, "bin")
        os.makedirs(tools)
        for name, text in FAKES.items():
            path = os.path.join(tools, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, stat.S_IRWXU)
        build = os.path.join(tmp, "build")
        log = os.path.join(tmp, "log")
        app = os.path.join(build, "src", "app")

        def fake_program():
            os.makedirs(app, exist_ok=True)
            with open(os.path.join(app, "tabulor"), "w") as f:
                f.write(LOGGER)
            os.chmod(os.path.join(app, "tabulor"), stat.S_IRWXU)

        # A fresh clone: the program's packages, a build folder without tests, one target.
        fake_program()
        r, lines, installed = make(tools, build, "run", log)
        check("fresh run: exit", r.returncode == 0, r.stderr)
        for p in PROGRAM:
            check("fresh run: installs " + p, p in installed, installed)
        for p in TEST_ONLY:
            check("fresh run: leaves out " + p, p not in installed, installed)
        check("fresh run: no locale made", not any(l.startswith("localedef") for l in lines))
        configure = [l for l in lines if l.startswith("cmake") and " -B " in l]
        check("fresh run: configures once", len(configure) == 1, lines)
        check("fresh run: without tests or benchmarks", configure and
              "-DTABULOR_BUILD_TESTS=OFF" in configure[0] and
              "-DTABULOR_BUILD_BENCH=OFF" in configure[0], configure)
        builds = [l for l in lines if l.startswith("cmake --build")]
        check("fresh run: builds the program alone", len(builds) == 1 and
              builds[0].endswith("--target tabulor"), builds)

        # `make run` again: the program starts, nothing is configured anew.
        r, lines, installed = make(tools, build, "run", log)
        check("second run: exit", r.returncode == 0, r.stderr)
        check("second run: keeps the build folder's settings",
              not any(l.startswith("cmake") and " -B " in l for l in lines), lines)
        check("second run: starts the program", any(l.startswith("tabulor") for l in lines), lines)

        # `make test` on that folder: everything installed, tests and benchmarks turned on.
        r, lines, installed = make(tools, build, "test", log)
        check("test: exit", r.returncode == 0, r.stderr)
        for p in PROGRAM + TEST_ONLY:
            check("test: installs " + p, p in installed, installed)
        configure = [l for l in lines if l.startswith("cmake") and " -B " in l]
        check("test: tests and benchmarks on", configure and
              "-DTABULOR_BUILD_TESTS=ON" in configure[0] and
              "-DTABULOR_BUILD_BENCH=ON" in configure[0], configure)
        check("test: builds everything", any(l.startswith("cmake --build") and
              "--target" not in l for l in lines), lines)
        check("test: runs ctest", any(l.startswith("ctest") for l in lines), lines)

        # `make run` after `make test`: the folder's settings stay, so nothing is rebuilt.
        r, lines, installed = make(tools, build, "run", log)
        check("run after test: keeps the settings",
              not any(l.startswith("cmake") and " -B " in l for l in lines), lines)

        # A mode the installer does not know installs nothing.
        r = subprocess.run([os.path.join(SOURCE, "scripts", "install-deps"), "tests"],
                           capture_output=True, text=True,
                           env=dict(os.environ, LOG=log, PATH=tools + ":" + os.environ["PATH"]))
        check("unknown mode refused", r.returncode == 2 and "unknown mode" in r.stderr, r.stderr)

    for f in failures:
        print("FAIL", f)
    print(f"{len(failures)} failures" if failures else "ok")
    return 1 if failures else 0


sys.exit(main())
