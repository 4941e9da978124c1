# Kestrum: `make run` starts the lens, `make test` builds and runs every test.
BUILD       := build
JOBS        := $(shell nproc)
# Warnings are errors in every build of ours.
CMAKE_FLAGS := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DKESTRUM_WERROR=ON

.PHONY: all deps configure build test test-wine10 run bench lint dist repro docs-picture clean

all: build

deps:
	@sh tools/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# The build above with warnings as errors, and cppcheck.
lint: build
	@tools/lint.sh

# The whole suite on the usual display, then the display tests on the others
# (the two-monitor tests only there, where a display has two), then the
# display and real-input tests under openbox with the window manager's own
# tests, which the bare runs leave out, and those under icewm and xfwm4.
test: build lint repro
	@tools/test-suite.sh $(BUILD) --window-manager

# The same suite on the second Win32 implementation: Wine 10 from Debian 13,
# in a root in the user's cache folder, made on first use; of the window
# manager runs, the window manager's own tests under each.
test-wine10: build
	@tools/wine10.sh $(BUILD) tools/test-suite.sh $(BUILD) --window-manager --own-tests

run: build
	@tools/run.sh $(BUILD)

bench: build
	@tools/with-wine-templates.sh $(BUILD) tools/with-wine-display.sh $(BUILD) tools/bench.sh $(BUILD)

dist: build
	@tools/dist.sh $(BUILD) dist

# Two clean builds of this commit in two places must give the same bytes.
repro: deps
	@tools/repro.sh

# The README's picture of the lens, taken by the headless demo.
docs-picture: build
	@tools/docs-picture.sh $(BUILD) docs/lens-menu.png

clean:
	rm -rf $(BUILD) dist
