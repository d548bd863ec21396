# Sorvan: build, run, test and benchmark.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: all deps configure build build-run run screenshots test bench asan install clean format

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what `make run` starts: the client and the reference service.
build-run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target sorvan sorvan-refservice

run: build-run
	@bash scripts/run-local $(BUILD_DIR)

# Screenshots of the main screens, from a scripted tour against the reference service.
screenshots: build-run
	@bash scripts/run-local $(BUILD_DIR) --tour $(BUILD_DIR)/tour

test: build
	@cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure --timeout 300

# The programs, the assets, a desktop entry and an icon under PREFIX.
install: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target sorvan sorvan-refservice sorvan-npi sorvan-gallery
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: build
	@bash scripts/run-benchmarks $(BUILD_DIR)

asan:
	@$(MAKE) test BUILD_DIR=build-asan BUILD_TYPE=Asan

format:
	@find src tests bench tools refservice -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs -r clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
