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

clean:
	rm -rf $(BUILD)
