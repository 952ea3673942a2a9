#!/usr/bin/env bash
# Runs every test binary of a build whole, each in one process with its tests in a shuffled order, a few
# binaries at a time. CTest runs the tests of a binary in several processes, so state one test leaves behind
# (a global, a hook, a once-only flag) never reaches the next there; here it does, and the test it reaches
# fails in this run.
#
#   shuffle-tests.sh <build folder> <seed: a number from 1 to 99999, or "random"> <binaries at a time>
#
# The seed is printed first and last; the same seed gives the same order again. Each binary's output is kept
# in <build folder>/shuffle/<binary>.log.
set -u

build=$(cd "$1" && pwd)
seed=$2
jobs=$3
here=$(cd "$(dirname "$0")" && pwd)

if [[ $seed == random ]]; then
    seed=$(((RANDOM * 32768 + RANDOM) % 99999 + 1))
fi
if ! [[ $seed =~ ^[0-9]+$ ]] || ((seed < 1 || seed > 99999)); then
    echo "shuffle-tests: the seed must be a number from 1 to 99999, not \"$seed\"" >&2
    exit 2
fi

# The binaries ctest knows: the largest first, so the long ones do not start last.
mapfile -t binaries < <(find "$build" -maxdepth 1 -type f -executable -name '*_tests' -printf '%s %p\n' |
    sort -rn | cut -d' ' -f2-)
if ((${#binaries[@]} == 0)); then
    echo "shuffle-tests: no test binaries in $build" >&2
    exit 2
fi
logs="$build/shuffle"
rm -rf "$logs"
mkdir -p "$logs"
echo "shuffle-tests: seed $seed, ${#binaries[@]} binaries, $jobs at a time"

# One binary: a line saying how it went, and the command that runs it again when it failed.
run_one() {
    local binary=$1 name log rc start
    name=$(basename "$binary")
    log="$logs/$name.log"
    start=$SECONDS
    (cd "$build" && "$here/launch-test.sh" "$here/lsan.supp" "$binary" --gtest_shuffle \
        --gtest_random_seed="$seed") >"$log" 2>&1
    rc=$?
    echo "$rc" >"$logs/$name.rc"
    if ((rc == 0)); then
        echo "ok     $name ($((SECONDS - start)) s)"
    else
        echo "FAILED $name ($((SECONDS - start)) s, exit $rc), log $log; again with:"
        echo "       (cd $build && $here/launch-test.sh $here/lsan.supp $binary --gtest_shuffle --gtest_random_seed=$seed)"
        grep -E '^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error' "$log" | head -20 | sed 's/^/       /'
    fi
}
export -f run_one
export build seed here logs

start=$SECONDS
printf '%s\n' "${binaries[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
passed=$(grep -lx 0 "$logs"/*.rc | wc -l)
failed=$((${#binaries[@]} - passed))
echo "shuffle-tests: seed $seed, $((SECONDS - start)) s"
echo "shuffle: $passed passed, $failed failed"
((failed == 0))
