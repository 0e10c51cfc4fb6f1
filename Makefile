# Front door. `make test` sets up a fresh Debian machine, builds both targets
# and runs every test, the DOSBox runs included.
BUILD      := build
DOS_BUILD  := build/dos
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=
# make run's program: a hosted target (xmskappe, abmenu, abdemo, hellobox, menus).
PROG       ?= xmskappe

.PHONY: all deps hosted dos size block-figures blockcheck test unit selftest dostest realpctest package packagetest bench fuzz fuzztest fuzz-xmskappe fuzz-runner run compare screenshots clean

all: hosted dos

deps:
	@tools/ensure-deps
	@tools/ensure-dosbox-x

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXK_TARGET=hosted

# The toolchain's flags enter the cache only when it is made: a changed
# toolchain file starts the DOS build's configuration afresh.
$(DOS_BUILD)/build.ninja: platform/dos/toolchain.cmake
	rm -f $(DOS_BUILD)/CMakeCache.txt
	cmake -S . -B $(DOS_BUILD) -G Ninja -DXK_TARGET=dos \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/dos/toolchain.cmake

hosted: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

dos: $(DOS_BUILD)/build.ninja
	cmake --build $(DOS_BUILD) -j $(JOBS)
	@tools/dos-size $(DOS_BUILD)

# Code and data bytes of the DOS programs and of the library's modules.
size: dos

# The programs' block figures (host/block_figures.h) from the DOS build's
# EXEs; `make blockcheck` checks them on its own (not a behaviour check:
# a figure follows the EXE's size) and names this command when one is old.
# Then the docs' example lines get the memory peak's figures the runs print.
block-figures: dos
	tools/block-figures $(DOS_BUILD)
	$(MAKE) hosted
	tools/docs-examples $(BUILD)

blockcheck: dos hosted
	tests/dos/block_figures.sh $(DOS_BUILD) $(BUILD)

unit: hosted
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

selftest: hosted
	$(BUILD)/selftest

# The DOSBox runs compare ABDEMO's screens with build/abdemo's (hosted);
# DOSBox 0.74 and DOSBox-X run at once (tests/dos/dosbox_x/both.sh).
dostest: dos hosted
	tests/dos/dosbox_x/both.sh $(DOS_BUILD) $(BUILD)

# The real PC stack: FreeDOS with HimemX in QEMU and Bochs, XMSKAPPE's
# case table and the screens against the simulated PC's presets
# (tests/realpc/run_tests.sh; without its fixtures it says so and passes).
realpctest: dos hosted
	tests/realpc/run_tests.sh $(DOS_BUILD) $(BUILD)

test: deps
	$(MAKE) unit
	$(MAKE) selftest
	$(MAKE) dostest
	$(MAKE) realpctest
	$(MAKE) blockcheck
	$(MAKE) fuzztest
	$(MAKE) packagetest

# XMSKAPPE as a FreeDOS package: build/XMSKAPPE.ZIP (tools/make-package);
# its test checks the archive and runs BIN\XMSKAPPE.EXE /? from it in DOSBox.
package: dos
	tools/make-package $(DOS_BUILD) $(BUILD)

packagetest: package
	tests/package/package_test.sh $(BUILD)/XMSKAPPE.ZIP $(DOS_BUILD)

# Hosted benchmarks (Release), then ABBENCH in DOSBox 0.74 at cycles=fixed
# 3000 and 20000 (tests/dos/bench.sh; BENCH_N calls a row).
BENCH_N ?= 200
bench: dos
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DXK_TARGET=hosted -DXK_SANITIZE=OFF
	cmake --build build/bench -j $(JOBS) --target benchmarks
	build/bench/benchmarks
	tests/dos/bench.sh $(DOS_BUILD) $(BENCH_N)

# libFuzzer targets (clang), each with its seeds in tests/fuzz/<seeds>:
# abasis_fuzz the library (corpus), xmskappe_fuzz the tool's command line
# (xmskappe_corpus), runner_fuzz the runner's machine options
# (runner_corpus), keys_fuzz the key file of --keys=@FILE (keys_corpus),
# state_fuzz the XMS state file of --state (state_corpus).
# `make fuzz FUZZ_TARGET=keys_fuzz FUZZ_SECONDS=900` fuzzes one that long
# (default abasis_fuzz, 60 s), keeping what it finds in
# build/fuzz/found/<target>; `make fuzztest` is the short fixed pass of
# `make test`: each target on its seeds, then FUZZ_RUNS mutations, seed 1.
FUZZ_BUILD   := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_RUNS    ?= 3000
FUZZ_TARGET  ?= abasis_fuzz
FUZZ_FLAGS   := -timeout=10 -max_len=2048 -rss_limit_mb=4096 -artifact_prefix=$(FUZZ_BUILD)/
# target:seeds
FUZZ_TARGETS := abasis_fuzz:corpus xmskappe_fuzz:xmskappe_corpus runner_fuzz:runner_corpus \
                keys_fuzz:keys_corpus state_fuzz:state_corpus
fuzz_seeds = $(patsubst $(1):%,%,$(filter $(1):%,$(FUZZ_TARGETS)))

$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXK_TARGET=hosted \
	  -DXK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++

fuzz: $(FUZZ_BUILD)/build.ninja
	@test -n "$(call fuzz_seeds,$(FUZZ_TARGET))" || { echo "FUZZ_TARGET: one of $(FUZZ_TARGETS)" >&2; exit 2; }
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGET)
	mkdir -p $(FUZZ_BUILD)/found/$(FUZZ_TARGET)
	$(FUZZ_BUILD)/$(FUZZ_TARGET) $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
	  $(FUZZ_BUILD)/found/$(FUZZ_TARGET) tests/fuzz/$(call fuzz_seeds,$(FUZZ_TARGET))

# The runner's seeds hold a command line for each preset of --machine.
fuzztest: $(FUZZ_BUILD)/build.ninja hosted
	tests/fuzz/seeds_cover_machines.sh $(BUILD)/xmskappe tests/fuzz/runner_corpus
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),$(firstword $(subst :, ,$(t))))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  name=$${t%%:*}; seeds=$${t#*:}; \
	  rm -rf $(FUZZ_BUILD)/short/$$name && mkdir -p $(FUZZ_BUILD)/short/$$name; \
	  echo "$$name: the seeds of tests/fuzz/$$seeds, then $(FUZZ_RUNS) mutations"; \
	  $(FUZZ_BUILD)/$$name $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_RUNS) -max_total_time=50 \
	    $(FUZZ_BUILD)/short/$$name tests/fuzz/$$seeds; \
	done

# The tool's command line and the runner's machine options, FUZZ_SECONDS each.
fuzz-xmskappe:
	$(MAKE) fuzz FUZZ_TARGET=xmskappe_fuzz
fuzz-runner:
	$(MAKE) fuzz FUZZ_TARGET=runner_fuzz

# A program on the simulated PC, live in a terminal: `make run ARGS='--xms-free=512M /ra'`
# (machine options first, then the tool's arguments; build/xmskappe --help),
# `make run PROG=abmenu`. Installs what the hosted build needs and builds
# only that program.
run:
	@tools/ensure-deps hosted
	@$(MAKE) --no-print-directory $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(PROG)
	$(BUILD)/$(PROG) $(ARGS)

# One DOS program in DOSBox under the screen recorder against the simulated
# PC, every screen: `make compare PROG=ABMENU KEYS=tests/dos/abmenu.key`
# (EMS=true, REC='recorder options', SIM='the same for the simulated PC',
# ARGS='program arguments'; tools/compare).
compare:
	@test -n "$(KEYS)" || { echo "usage: make compare PROG=ABMENU KEYS=tests/dos/abmenu.key" >&2; exit 2; }
	@tools/ensure-deps
	@$(MAKE) --no-print-directory $(BUILD)/build.ninja $(DOS_BUILD)/build.ninja
	cmake --build $(DOS_BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target $(shell echo '$(PROG)' | tr A-Z a-z)
	XK_COMPARE_EMS='$(EMS)' XK_COMPARE_REC='$(REC)' XK_COMPARE_SIM='$(SIM)' \
	  tools/compare $(DOS_BUILD) $(BUILD) '$(PROG)' '$(KEYS)' $(ARGS)

# The pictures of the docs: the help, the state screen and the warning
# (less than the 1020 MB target free), drawn by the runner, and of ABMENU.
SHOTS := $(BUILD)/shots
screenshots: hosted
	rm -rf $(SHOTS)
	$(BUILD)/xmskappe --keys=Enter --png=$(SHOTS)/help -- '/?' >/dev/null
	$(BUILD)/xmskappe --keys=Enter --png=$(SHOTS)/state -- /a >/dev/null
	$(BUILD)/xmskappe --xms-free=512M --keys=Enter --screens=all --png=$(SHOTS)/warning >/dev/null
	mkdir -p docs
	cp $(SHOTS)/help/screen-001.png docs/xmskappe-help.png
	cp $(SHOTS)/state/screen-001.png docs/xmskappe-state.png
	cp $(SHOTS)/warning/screen-000.png docs/xmskappe-warning.png
	$(BUILD)/abmenu --machine=dosbox --keys=@tests/dos/abmenu.key --screens=waits --png=$(SHOTS)/abmenu >/dev/null
	cp $(SHOTS)/abmenu/screen-011.png docs/abmenu.png  # the text field under its menu
	# The library's gallery (docs/library.md): ABDEMO's and ABMENU's screens
	# at their waits; the time menu's walk also at chosen timed waits (the
	# progress bar half way, a logo pass, the farewell pages).
	$(BUILD)/abdemo --machine=dosbox --keys=@tests/dos/abdemo.key --screens=waits --png=$(SHOTS)/abdemo >/dev/null
	$(BUILD)/abmenu --machine=dosbox --keys=@tests/dos/abmenu2.key --screens=waits --png=$(SHOTS)/abmenu2 >/dev/null
	$(BUILD)/abmenu --machine=dosbox --keys=@tests/dos/abmenu3.key --waits=16,3500,7174,7175 --screens=waits \
	  --png=$(SHOTS)/abmenu3 >/dev/null
	for s in abdemo:000:windows abdemo:002:frames abdemo:004:page-box abdemo:005:error-box \
	    abdemo:006:note-box abdemo:012:streams abmenu:001:menus abmenu:021:number-field \
	    abmenu:039:editor-help abmenu2:002:diagnostic-view abmenu3:002:clock \
	    abmenu3:005:progress abmenu3:012:logo abmenu3:013:farewell abmenu3:014:farewell-2; do \
	  set -- $$(echo $$s | tr : ' '); \
	  cp $(SHOTS)/$$1/screen-$$2.png docs/abasis-$$3.png || exit 1; \
	done

clean:
	rm -rf $(BUILD)
