# Kestrum: the two everyday commands are `make run` and `make test`.
BUILD   := build
JOBS    := $(shell nproc)
CMAKE_FLAGS := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake

.PHONY: all deps configure build test run bench clean

all: build

deps:
	@sh tools/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@tools/with-wine-display.sh $(BUILD) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@tools/run.sh $(BUILD)

bench: build
	@tools/with-wine-display.sh $(BUILD) tools/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)
