# The two commands a person needs: `make run` plays the game on the test data set, `make test` runs every test.
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja
RELEASE    := build/release
TESTBUILD  := build/asan
BENCHBUILD := build/bench
FUZZBUILD  := build/fuzz


.PHONY: all setup build run test bench fuzz clean

all: build

setup:
	@bash scripts/setup-deps

build: setup
	cmake -S . -B $(RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DICE_BUILD_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

# The program moves to the parent of its current directory and finds Data there.
run: build
	cd $(RELEASE)/stage/bin && ./game

test: setup
	cmake -S . -B $(TESTBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DICE_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(TESTBUILD) --output-on-failure --no-tests=error -j $(JOBS)

bench: setup
	cmake -S . -B $(BENCHBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DICE_BUILD_TESTS=OFF -DICE_BUILD_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS)
	@for b in $(BENCHBUILD)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DICE_BUILD_TESTS=OFF -DICE_BUILD_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS)

clean:
	rm -rf build
