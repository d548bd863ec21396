# Sorvan: build, run, test and benchmark.
# The builds below run make again inside the build tree: without saying
# which folder they enter and leave every time.
MAKEFLAGS += --no-print-directory
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build build-run run screenshots test bench asan fuzz install clean format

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

# Content for the reference service instead of its built-in one (any of them):
#   FEED="FILE_OR_URL ..."  RSS or Atom news feeds, PHOTOS=DIR a folder of album folders,
#   FIXTURES=FILE an editor's JSON file of competitions, matches and clubs.
CONTENT = FEED="$(FEED)" PHOTOS="$(PHOTOS)" FIXTURES="$(FIXTURES)"

run: build-run
	@$(CONTENT) bash scripts/run-local $(BUILD_DIR)

# Screenshots of the main screens, from a scripted tour against the reference service
# (SCALE=2: drawn at 1280 x 1920, into $(BUILD_DIR)/tour-2x).
SCALE ?= 1
TOUR_DIR ?= $(if $(filter 1,$(SCALE)),$(BUILD_DIR)/tour,$(BUILD_DIR)/tour-$(SCALE)x)
screenshots: build-run
	@$(CONTENT) bash scripts/run-local $(BUILD_DIR) --tour $(TOUR_DIR) $(SCALE)

test: build
	@cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure --timeout 300

# The programs, the assets, a desktop entry and an icon under PREFIX.
install: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target sorvan sorvan-refservice sorvan-npi sorvan-gallery
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@bash scripts/run-benchmarks $(BUILD_DIR)

asan:
	@$(MAKE) test BUILD_DIR=build-asan BUILD_TYPE=Asan

# libFuzzer programs built by clang, each run for FUZZ_SECONDS.
fuzz:
	@bash scripts/install-deps fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Fuzz -DSORVAN_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@bash scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

format:
	@find src tests bench tools refservice fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs -r clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
