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
# Each picture is the screen of its run that shows the texts given
# (tools/pick-screen: the run's screens as text in $(SHOTS)/<run>.txt);
# a screen that no longer shows them, or more than one that does, stops
# the target with the texts' and the screens' names.
SHOTS := $(BUILD)/shots
# $(call shot,<run>,<picture>) <text>...: docs/<picture>.png from the run.
shot = tools/pick-screen $(SHOTS)/$(1).txt $(SHOTS)/$(1) docs/$(2).png
screenshots: hosted
	rm -rf $(SHOTS)
	mkdir -p $(SHOTS) docs
	$(BUILD)/xmskappe --keys=Enter --png=$(SHOTS)/help -- '/?' >$(SHOTS)/help.txt
	$(BUILD)/xmskappe --keys=Enter --png=$(SHOTS)/state -- /a >$(SHOTS)/state.txt
	$(BUILD)/xmskappe --xms-free=512M --keys=Enter --screens=all --png=$(SHOTS)/warning >$(SHOTS)/warning.txt
	$(call shot,help,xmskappe-help) 'HILFE fuer XMSKAPPE'
	$(call shot,state,xmskappe-state) 'allgemeine Info zum Erweiterungspeicher'
	$(call shot,warning,xmskappe-warning) 'Vergroesserung geht nicht noch: 14 s'
	$(BUILD)/abmenu --machine=dosbox --keys=@tests/dos/abmenu.key --screens=waits --png=$(SHOTS)/abmenu >$(SHOTS)/abmenu.txt
	# The text field under its menu, the X just inserted (the next screen,
	# after Home, differs only in the cursor).
	$(call shot,abmenu,abmenu) 'HalXl' --first
	# The library's gallery (docs/library.md): ABDEMO's and ABMENU's screens
	# at their waits; the time menu's walk also at chosen timed waits (the
	# progress bar half way, a logo pass, the farewell pages).
	$(BUILD)/abdemo --machine=dosbox --keys=@tests/dos/abdemo.key --screens=waits --png=$(SHOTS)/abdemo >$(SHOTS)/abdemo.txt
	$(BUILD)/abmenu --machine=dosbox --keys=@tests/dos/abmenu2.key --screens=waits --png=$(SHOTS)/abmenu2 >$(SHOTS)/abmenu2.txt
	$(BUILD)/abmenu --machine=dosbox --keys=@tests/dos/abmenu3.key --waits=16,3500,7174,7175 --screens=waits \
	  --png=$(SHOTS)/abmenu3 >$(SHOTS)/abmenu3.txt
	$(call shot,abdemo,abasis-windows) 'Fenster mit zentriertem und umbrochenem Text'
	$(call shot,abdemo,abasis-frames) 'rahmen: die zehn Rahmentypen'
	$(call shot,abdemo,abasis-page-box) 'anzerrt: eine Fehlermeldung auf der hoechsten Bildschirmseite.'
	$(call shot,abdemo,abasis-error-box) 'Werte von 128-999 zulaessig'
	$(call shot,abdemo,abasis-note-box) 'anzt1: ein Hinweis, der den Tastencode zurueckgibt.'
	$(call shot,abdemo,abasis-streams) 'ein zweiter Strom:' 'der laenger ist als das Fenster bre'
	$(call shot,abmenu,abasis-menus) 'Hexzahl' 'Buchstabe waehlt' --without='Text eingeben'
	$(call shot,abmenu,abasis-number-field) 'Text: Esc, keine Eingabe' 'Eine Dezimalzahl' \
	  '│Text       │        ║                          ║'
	$(call shot,abmenu,abasis-editor-help) 'Hilfe zur Edit Funktion' 'Zahl: -12'
	$(call shot,abmenu2,abasis-diagnostic-view) 'Dieser Text ist viel zu  lang fuer' \
	  'Farbe hg             :     ║                     ║'
	$(call shot,abmenu3,abasis-clock) '24.12.99'
	$(call shot,abmenu3,abasis-progress) 'Eine Aufgabe von drei Sekunden'
	$(call shot,abmenu3,abasis-logo) 'Murkelix'
	$(call shot,abmenu3,abasis-farewell) 'Hallo alles gute !!!'
	$(call shot,abmenu3,abasis-farewell-2) 'Und Tschuessss !!!'

clean:
	rm -rf $(BUILD)
