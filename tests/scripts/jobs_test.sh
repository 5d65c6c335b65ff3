#!/usr/bin/env bash
# scripts/run.sh and scripts/test.sh build with QUARN_JOBS parallel jobs, every core without
# it, and refuse a value that is no number of jobs. Run on a copy of the two scripts with
# cmake, ctest, the dependency check and the built programs stood in for by stubs that
# write down how they were called.
# Usage: jobs_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "jobs_test: $*"; exit 1; }

mkdir -p "$work/top/scripts" "$work/top/build" "$work/top/build-asan" "$work/top/build-tsan" \
         "$work/bin"
cp "$src/scripts/run.sh" "$src/scripts/test.sh" "$work/top/scripts/"
log=$work/calls
stub() {   # a stand-in that logs its name and arguments
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$(basename "$1")" "$log" >"$1"
    chmod +x "$1"
}
stub "$work/top/scripts/deps.sh"
stub "$work/top/build/quarn"
stub "$work/top/build-tsan/test_api"
stub "$work/bin/cmake"
stub "$work/bin/ctest"
printf '#!/bin/sh\necho 7\n' >"$work/bin/nproc"
chmod +x "$work/bin/nproc"

run() {   # run SCRIPT [QUARN_JOBS]: the script's status; its calls are in $log
    : >"$log"
    if [[ $# -gt 1 ]]; then
        env PATH="$work/bin:/usr/bin:/bin" QUARN_JOBS="$2" bash "$work/top/scripts/$1" \
            NAME=WATER >"$work/out" 2>&1
    else
        env -u QUARN_JOBS PATH="$work/bin:/usr/bin:/bin" bash "$work/top/scripts/$1" \
            NAME=WATER >"$work/out" 2>&1
    fi
}
# every parallel step of the script runs with -jN, and there is at least one
all_with() {
    local n=$1 lines
    lines=$(grep -E '^(cmake --build|ctest)' "$log")
    [[ -n $lines ]] || return 1
    ! grep -E '^(cmake --build|ctest)' "$log" | grep -qv -- "-j$n\\b"
}

for script in run.sh test.sh; do
    run "$script" 3 || fail "$script with QUARN_JOBS=3 failed: $(cat "$work/out")"
    all_with 3 || fail "$script with QUARN_JOBS=3 ran: $(cat "$log")"
    run "$script" || fail "$script without QUARN_JOBS failed: $(cat "$work/out")"
    all_with 7 || fail "$script without QUARN_JOBS ran: $(cat "$log")"
    for bad in 0 -2 abc "4 5" ""; do
        if [[ -z $bad ]]; then
            # set but empty is as good as unset
            run "$script" "" || fail "$script with QUARN_JOBS= failed: $(cat "$work/out")"
            all_with 7 || fail "$script with QUARN_JOBS= ran: $(cat "$log")"
            continue
        fi
        run "$script" "$bad" && fail "$script took QUARN_JOBS=\"$bad\""
        grep -q "QUARN_JOBS must be a number of jobs" "$work/out" ||
            fail "$script with QUARN_JOBS=\"$bad\" said: $(cat "$work/out")"
        grep -qE '^(cmake|ctest)' "$log" && fail "$script with QUARN_JOBS=\"$bad\" built"
    done
done
grep -q "^quarn NAME=WATER" <(run run.sh 2; cat "$log") || fail "run.sh did not start quarn"
echo "jobs_test: ok"
