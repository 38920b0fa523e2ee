# Wraps CMake. `make run` installs what is missing, builds and starts a session;
# `make test` builds the sanitizer test build and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
BUILD ?= build
TEST_BUILD ?= build-test
RELEASE_TEST_BUILD ?= build-release-test
# The tests of the release test build that are no unit tests (the sanitizer build runs them).
NOT_UNIT_TESTS = ^(transcript\.|batch\.|fuzz_corpus\.|layers$$|format$$|window_under_x$$)

.PHONY: all build run test bench fuzz clean deps

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/kav

# The release program is built too, so that the optimiser's warnings cannot break `make run`; the
# unit tests run once more against the release configuration, where the optimiser may reorder what
# the sanitizer build keeps in order (floating-point flags around a conversion).
test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAV_SANITIZE=ON -DKAV_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)
	cmake -S . -B $(RELEASE_TEST_BUILD) -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=ON
	cmake --build $(RELEASE_TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest -j $(JOBS) --output-on-failure
	cd $(RELEASE_TEST_BUILD) && ctest -j $(JOBS) --output-on-failure -E '$(NOT_UNIT_TESTS)'

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF -DKAV_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/*_bench; do echo "== $$b"; $$b; done
	@bash bench/startup.sh build-bench/kav
	@bash bench/jobs/run.sh build-bench/kav
	@bash bench/vs-r/run.sh build-bench/kav

fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_TESTS=OFF -DKAV_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(RELEASE_TEST_BUILD) build-bench build-fuzz
