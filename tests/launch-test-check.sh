#!/usr/bin/env bash
# Checks the test launcher: which failures of a test binary it runs a second time and which stand.
set -u

launcher="$(dirname "$0")/launch-test.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in test binary: prints what the first run prints and exits with the first code; later runs print
# "[  PASSED  ]" and exit 0, or, with "always", do as the first. It counts its runs in a file.
fake() {
    local first_output=$1 first_rc=$2 always=${3:-}
    cat >"$work/fake" <<FAKE
#!/usr/bin/env bash
runs=\$(cat "$work/runs" 2>/dev/null || echo 0)
echo \$((runs + 1)) >"$work/runs"
if ((runs == 0)) || [[ "$always" == always ]]; then
    printf '%b' "$first_output"
    exit $first_rc
fi
printf '[  PASSED  ] 1 test.\n'
exit 0
FAKE
    chmod +x "$work/fake"
    rm -f "$work/runs"
}

# case: first output | first exit code | launcher's exit code | runs [| always]
check() {
    local name=$1 output=$2 rc=$3 want_rc=$4 want_runs=$5 always=${6:-}
    fake "$output" "$rc" "$always"
    "$launcher" /dev/null "$work/fake" >/dev/null 2>&1
    local got_rc=$? got_runs
    got_runs=$(cat "$work/runs")
    if ((got_rc != want_rc || got_runs != want_runs)); then
        echo "FAIL $name: exit $got_rc after $got_runs runs, expected exit $want_rc after $want_runs"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

passed='[  PASSED  ] 1 test.\n'
tracer='Tracer caught signal 11: addr=0x1e78\n==1==LeakSanitizer has encountered a fatal error.\n'
check "a passing run is run once" "$passed" 0 0 1
check "the tracer crashing after passing tests is run once more" "$passed$tracer" 1 0 2
check "a tracer crashing twice stands" "$passed$tracer" 1 1 2 always
check "a failing test stands" '[  FAILED  ] 1 test.\n' 1 1 1
check "a failing test with the tracer crashing stands" "[  PASSED  ] 0 tests.\n[  FAILED  ] 1 test.\n$tracer" 1 1 1
check "a reported leak stands" "$passed==1==ERROR: LeakSanitizer: detected memory leaks\n$tracer" 1 1 1
check "a crash without the tracer stands" "$passed""Segmentation fault\n" 139 139 1

((failures == 0))
