# The two everyday commands: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
SAMPLE ?= $(BUILD)/resources/samples/STATES.tb4

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -f "$(SAMPLE)" ]; then $(BUILD)/src/app/tabulor "$(SAMPLE)"; else $(BUILD)/src/app/tabulor; fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@find $(BUILD)/bench -type f -name "bench_*" -perm -u+x | sort | while read b; do "$$b"; done

# libFuzzer runs (clang, ASan + UBSan) of every target for FUZZ_SECONDS each. New inputs
# collect in $(FUZZ_BUILD)/corpus; copy the interesting ones into tests/fuzz/corpus/NAME/.
# An input that takes longer than FUZZ_TIMEOUT seconds or more than FUZZ_RSS_MB of memory is
# a finding: every reader must stay bounded whatever the bytes say.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10
FUZZ_RSS_MB ?= 512
FUZZ_TARGETS := $(notdir $(basename $(wildcard tests/fuzz/fuzz_*.cpp)))

fuzz:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTABULOR_FUZZ=ON \
	  -DTABULOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  n=$${t#fuzz_}; mkdir -p $(FUZZ_BUILD)/corpus/$$n $(FUZZ_BUILD)/artifacts; \
	  echo "== $$t"; \
	  $(FUZZ_BUILD)/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) \
	    -rss_limit_mb=$(FUZZ_RSS_MB) \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$n- $(FUZZ_BUILD)/corpus/$$n tests/fuzz/corpus/$$n; \
	done

clean:
	rm -rf $(BUILD)
