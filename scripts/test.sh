#!/usr/bin/env bash
# Builds and runs every test, then the unit tests again under ASan and UBSan, and the tests
# of the library on many threads under ThreadSanitizer. QUARN_JOBS limits the parallel jobs.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUARN_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "QUARN_JOBS must be a number of jobs (1 or more), not \"$jobs\"" >&2
    exit 2
fi
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j"$jobs"
(cd "$top/build" && ctest --output-on-failure -j"$jobs" --timeout 600)
cmake -S "$top" -B "$top/build-asan" -DQUARN_SANITIZE=ON -DQUARN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build "$top/build-asan" -j"$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" -LE e2e --timeout 900)
cmake -S "$top" -B "$top/build-tsan" -DQUARN_TSAN=ON -DQUARN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build-tsan" -j"$jobs" --target test_api
TSAN_OPTIONS=halt_on_error=1 "$top/build-tsan/test_api" --gtest_filter='Threads.*:*Threads*'
