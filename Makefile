# The two commands a person needs: `make run` plays the game on the test data set, `make test` runs every test.
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja
RELEASE    := build/release
TESTBUILD  := build/asan
BENCHBUILD := build/bench
FUZZBUILD  := build/fuzz


.PHONY: all setup build run test test-build test-one test-shuffle test-costs pictures bench fuzz clean

all: build

setup:
	@bash scripts/setup-deps

build: setup
	cmake -S . -B $(RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DICE_BUILD_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

# The program moves to the parent of its current directory and finds Data there.
run: build
	cd $(RELEASE)/stage/bin && ./game

# ctest starts the longest tests first from the times it keeps of the last run; a fresh build folder gets the
# times checked in (tests/test-costs.txt), so the run's tail is not one long road.
COSTS      := $(TESTBUILD)/Testing/Temporary/CTestCostData.txt

test: test-build
	@mkdir -p $(dir $(COSTS)) && [ -s $(COSTS) ] || cp tests/test-costs.txt $(COSTS)
	ctest --test-dir $(TESTBUILD) --output-on-failure --no-tests=error -j $(JOBS)

test-build: setup
	cmake -S . -B $(TESTBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DICE_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)

# One test binary, or some of its tests, without the whole suite:
#   make test-one BIN=game_event_tests FILTER='cStageOneRoad.*'
test-one: setup
	cmake -S . -B $(TESTBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DICE_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS) --target $(BIN)
	tests/launch-test.sh tests/lsan.supp $(TESTBUILD)/$(BIN) --gtest_filter='$(or $(FILTER),*)'

# Every test binary run whole in one process, its tests in a shuffled order, so a test that leaves state
# behind for the next one fails; the seed is printed, and SEED=n runs that order again:
#   make test-shuffle [SEED=n]
test-shuffle: test-build
	tests/shuffle-tests.sh $(TESTBUILD) $(or $(SEED),random) $(JOBS)

# Every picture in docs/screenshots made anew from the roads and rooms that keep one, and the release build's
# first frame in a real window (scripts/keep-pictures says what it runs).
pictures: setup
	scripts/keep-pictures

# The times of the last full run in the test build, kept as the times a fresh build folder starts from.
test-costs:
	cp $(COSTS) tests/test-costs.txt

# The benchmarks that run the game's rooms and roads use the tests' support code, so the tests are configured
# too; only the benchmarks and the data set are built.
bench: setup
	cmake -S . -B $(BENCHBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DICE_BUILD_TESTS=ON -DICE_BUILD_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS) --target benchmarks dataset
	@for b in $(BENCHBUILD)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DICE_BUILD_TESTS=OFF -DICE_BUILD_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS)

clean:
	rm -rf build
