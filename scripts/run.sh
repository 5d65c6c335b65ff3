#!/usr/bin/env bash
# Installs what is missing, builds, and starts quarn with the arguments given. QUARN_JOBS
# limits the parallel build jobs, as for scripts/test.sh.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUARN_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "QUARN_JOBS must be a number of jobs (1 or more), not \"$jobs\"" >&2
    exit 2
fi
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$jobs" >/dev/null
exec "$top/build/quarn" "$@"
