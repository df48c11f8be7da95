# Thin wrapper over CMake so that nobody has to remember its flags.
#   make play   - install what is missing, build (release), start the game
#   make test   - install what is missing, build (sanitizers), run every test
#   make bench  - build and run the benchmarks (release)
#   make fuzz   - build the fuzz targets with clang's libFuzzer
#   make fuzz-long - run every fuzz target ten million times (in FUZZ_JOBS processes), keep the new seeds
#   make crashloop-long - kill the saving commands a thousand times at random moments (release)
#   make install PREFIX=DIR - install the game (default /usr/local)
#   make deb    - build a Debian package in build/release/packages
JOBS  ?= $(shell nproc)
GEN   := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
WERROR ?= $(or $(REEFSPIN_WERROR),OFF)
ARGS  ?=

PREFIX ?= /usr/local

.PHONY: all deps release debug asan play test bench fuzz fuzz-long crashloop-long install deb clean

all: release

deps:
	@./scripts/install-deps.sh

build/release/CMakeCache.txt:
	cmake -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DREEFSPIN_WERROR=$(WERROR)
build/debug/CMakeCache.txt:
	cmake -S . -B build/debug $(GEN) -DCMAKE_BUILD_TYPE=Debug -DREEFSPIN_WERROR=$(WERROR)
build/asan/CMakeCache.txt:
	cmake -S . -B build/asan $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREEFSPIN_SANITIZE=ON -DREEFSPIN_WERROR=$(WERROR)

release: deps build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS)
debug: deps build/debug/CMakeCache.txt
	cmake --build build/debug -j $(JOBS)
asan: deps build/asan/CMakeCache.txt
	cmake --build build/asan -j $(JOBS)

# Playing needs only the program and its assets, not the tests, benchmarks or fuzzers.
play: deps build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS) --target reefspin assets
	./build/release/reefspin play $(ARGS)

install: deps build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS) --target reefspin assets manpage
	cmake --install build/release --prefix $(PREFIX)

deb: deps build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS) --target reefspin assets manpage
	cd build/release && cpack -G DEB

test: asan
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

bench: release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREEFSPIN_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)

# Ten million executions per target (RUNS=... to change), shared by FUZZ_JOBS processes (default:
# half the cores, from one to eight), new seeds merged into fuzz/corpus.
FUZZ_JOBS ?= $(shell n=$$(( $$(nproc) / 2 )); [ $$n -lt 1 ] && n=1; [ $$n -gt 8 ] && n=8; echo $$n)
fuzz-long: fuzz
	./scripts/fuzz-long.sh build/fuzz $(or $(RUNS),10000000) $(FUZZ_JOBS)

crashloop-long: release
	cmake --build build/release -j $(JOBS) --target reefspin_crashloop
	./build/release/reefspin_crashloop --bin build/release/reefspin --assets build/release/assets --kills $(or $(KILLS),1000) --seed $(or $(SEED),1)

clean:
	rm -rf build
