#!/usr/bin/env bash
# Runs one test binary with the environment every test needs: a real OpenGL context and audio device with no
# display, the leak check's suppressions.
#
#   launch-test.sh <suppressions file> <test binary> [arguments...]
#
# LeakSanitizer checks for leaks at exit from a tracer thread that stops the process. Now and then that tracer
# itself crashes ("Tracer caught signal 11") after every test in the run has passed, a fault of the checking
# tool and not of the program under test. Only that case is run a second time; any other failure, a reported
# leak included, stands as it is.
set -u

supp=$1
shift
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
# Mesa's software rasteriser draws on the calling thread. Its pool of worker threads otherwise comes and goes
# while LeakSanitizer stops the process at exit, which can crash the leak check.
export LP_NUM_THREADS=0
# No test writes the driver's shader cache into the home folder.
export MESA_SHADER_CACHE_DISABLE=true
# The game's language follows the locale; every test starts in the same one (language 0) whatever the machine
# runs with. Tests of the locale rule set their own.
unset LC_ALL LC_MESSAGES
export LANG=ja_JP.UTF-8
# A freed block is held back from reuse in a quarantine of 64 MB instead of 256 MB, and the stacks kept for
# each allocation are 10 frames deep instead of 30: a use after free is still caught as long as 64 MB of later
# frees have not pushed the block out, and a road runs in about two thirds of the time. Settings given by the
# caller win.
export ASAN_OPTIONS="quarantine_size_mb=64:malloc_context_size=10${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# The leak check does not scan thread-local storage (use_tls=0). To find the bounds of a block of dynamic
# thread-local storage, this compiler's leak checker guesses from the block's address and reads a header in
# front of it; when a block lands at the wrong place in a page the guess yields a range starting near address
# zero and the check's tracer crashes on it ("Tracer caught signal 11" in the range scan), on every run with the
# same memory layout. Our code keeps nothing in thread-local storage; the dynamic loader keeps its records of
# opened libraries there, and lsan.supp names them.
export LSAN_OPTIONS="suppressions=${supp}:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for arg in "$@"; do
    if [[ $arg == --gtest_list_tests ]]; then
        exec "$@"
    fi
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
    "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    if ((rc != 0 && attempt == 1)) && grep -q "Tracer caught signal" "$log" &&
        grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log" &&
        ! grep -q "detected memory leaks" "$log"; then
        echo "launch-test: the leak check's tracer crashed after the tests passed; running them once more" >&2
        continue
    fi
    exit "$rc"
done
