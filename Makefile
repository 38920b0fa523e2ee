# Wraps CMake. `make run` installs what is missing, builds and starts a session;
# `make test` builds the sanitizer test build and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
BUILD ?= build
TEST_BUILD ?= build-test

.PHONY: all build run test bench fuzz clean deps

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/kav

# The release program is built too, so that the optimiser's warnings cannot break `make run`.
test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAV_SANITIZE=ON -DKAV_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest -j $(JOBS) --output-on-failure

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
	rm -rf $(BUILD) $(TEST_BUILD) build-bench build-fuzz
