# The two everyday commands: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
SAMPLE ?= $(BUILD)/resources/samples/STATES.tb4
# WERROR=1 stops the build at any compiler warning in the project's own code (CI sets it); a
# plain build keeps them warnings, so another compiler version still builds.
WERROR ?=

.PHONY: all deps configure build run run-deps run-build test bench fuzz fuzz-build fuzz-run clean

all: build

# The program alone needs the compiler, Qt and a few libraries; the tests add their kit and
# the readers of exported files (scripts/install-deps says which).
deps:
	@scripts/install-deps

run-deps:
	@scripts/install-deps run

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DTABULOR_WERROR=$(if $(filter 1 ON on yes,$(WERROR)),ON,OFF) \
	  -DTABULOR_BUILD_TESTS=ON -DTABULOR_BUILD_BENCH=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A build folder made here leaves the tests and benchmarks out; one that `make test` made keeps
# its settings (a change of them would rebuild everything), and only the program and the files
# it opens are brought up to date in it.
run-build: run-deps
	@if [ ! -f "$(BUILD)/CMakeCache.txt" ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	    -DTABULOR_WERROR=$(if $(filter 1 ON on yes,$(WERROR)),ON,OFF) \
	    -DTABULOR_BUILD_TESTS=OFF -DTABULOR_BUILD_BENCH=OFF; \
	fi
	cmake --build $(BUILD) -j $(JOBS) --target tabulor

run: run-build
	@if [ -f "$(SAMPLE)" ]; then $(BUILD)/src/app/tabulor "$(SAMPLE)"; else $(BUILD)/src/app/tabulor; fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@find $(BUILD)/bench -type f -name "bench_*" -perm -u+x | sort | while read b; do "$$b"; done

# libFuzzer runs (clang, ASan + UBSan) of every target for FUZZ_SECONDS each. New inputs
# collect in $(FUZZ_BUILD)/corpus; copy the interesting ones into tests/fuzz/corpus/NAME/.
# An input that takes longer than FUZZ_TIMEOUT seconds or more than FUZZ_RSS_MB of memory is
# a finding: every reader must stay bounded whatever the bytes say. Every target runs, even
# after one found something; the findings (the inputs saved this run) are listed at the end
# and make the rule fail. The build takes FUZZ_JOBS cores (half of them, at most 4).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10
FUZZ_RSS_MB ?= 512
FUZZ_JOBS ?= $(shell n=$$(nproc); j=$$((n / 2)); [ $$j -lt 1 ] && j=1; [ $$j -gt 4 ] && j=4; echo $$j)
FUZZ_TARGETS := $(notdir $(basename $(wildcard tests/fuzz/fuzz_*.cpp)))

fuzz: fuzz-build
	@$(MAKE) --no-print-directory fuzz-run

fuzz-build:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTABULOR_FUZZ=ON \
	  -DTABULOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(FUZZ_JOBS) --target $(FUZZ_TARGETS)

# Runs the built targets (every one of them) and lists what they found: a file of the
# artifacts folder that was not there before the run, or one rewritten since it began (a
# file's time alone can equal the start's within one clock tick).
fuzz-run:
	@mkdir -p $(FUZZ_BUILD)/artifacts; stamp=$(FUZZ_BUILD)/artifacts/.run; \
	find $(FUZZ_BUILD)/artifacts -type f ! -name '.run*' | sort > $$stamp.before; touch $$stamp; \
	failed=""; for t in $(FUZZ_TARGETS); do \
	  n=$${t#fuzz_}; mkdir -p $(FUZZ_BUILD)/corpus/$$n; \
	  echo "== $$t"; \
	  $(FUZZ_BUILD)/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) \
	    -rss_limit_mb=$(FUZZ_RSS_MB) \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$n- $(FUZZ_BUILD)/corpus/$$n tests/fuzz/corpus/$$n \
	    || failed="$$failed $$t"; \
	done; \
	found=$$( { find $(FUZZ_BUILD)/artifacts -type f ! -name '.run*' | sort | comm -13 $$stamp.before -; \
	  find $(FUZZ_BUILD)/artifacts -type f -newer $$stamp ! -name '.run*'; } | sort -u); \
	echo; \
	if [ -z "$$failed" ] && [ -z "$$found" ]; then echo "fuzz: no findings"; exit 0; fi; \
	echo "fuzz: findings"; \
	for t in $$failed; do echo "  $$t stopped with a finding"; done; \
	for f in $$found; do echo "  $$f"; done; \
	exit 1

clean:
	rm -rf $(BUILD)
