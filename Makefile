# Front door. `make test` sets up a fresh Debian machine, builds both targets
# and runs every test, the DOSBox runs included.
BUILD      := build
DOS_BUILD  := build/dos
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=

.PHONY: all deps hosted dos test unit selftest dostest bench run clean

all: hosted dos

deps:
	@tools/ensure-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXK_TARGET=hosted

$(DOS_BUILD)/build.ninja:
	cmake -S . -B $(DOS_BUILD) -G Ninja -DXK_TARGET=dos \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/dos/toolchain.cmake

hosted: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

dos: $(DOS_BUILD)/build.ninja
	cmake --build $(DOS_BUILD) -j $(JOBS)

unit: hosted
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

selftest: hosted
	$(BUILD)/selftest

# The DOSBox runs compare ABDEMO's screens with build/abdemo's (hosted).
dostest: dos hosted
	tests/dos/run_tests.sh $(DOS_BUILD) $(BUILD)

test: deps
	$(MAKE) unit
	$(MAKE) selftest
	$(MAKE) dostest

bench:
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DXK_TARGET=hosted -DXK_SANITIZE=OFF
	cmake --build build/bench -j $(JOBS) --target benchmarks
	build/bench/benchmarks

# Runs the self-check on the simulated PC until the tool arrives.
run: hosted
	$(BUILD)/selftest $(ARGS)

clean:
	rm -rf $(BUILD)
