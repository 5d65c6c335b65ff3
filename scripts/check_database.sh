#!/usr/bin/env bash
# Runs the built quarn over every record of a QUARN.DAT: the short book in English and in
# SI units and the ten charts (SVG only, no terminal), each in batch mode, and lists every
# record for which a job fails, ends with an error, or prints a number that is not finite.
#
#   scripts/check_database.sh [BUILD_DIR [QUARN.DAT [JOBS]]]
#
# Prints "NAME<TAB>job<TAB>reason" per failing job and exits 1 if there was any.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
dat=$(realpath "${2:-$top/data/QUARN.DAT}")
jobs=${3:-2}
for prog in quarn kurvo; do
    [ -x "$build/$prog" ] || { echo "no $build/$prog: build the quarn and kurvo targets" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
# copies, so that a rebuild meanwhile does not pull the programs from under the jobs
cp "$build/quarn" "$build/kurvo" "$scratch/bin/"
cp "$dat" "$scratch/QUARN.DAT"
cp "$top/data/QUARN.HLP" "$scratch/QUARN.HLP"

check_one() {
    # $1 the scratch directory, $2 the name: each record in a directory of its own
    local top_dir="$1" dir="$1/w-$2" name="$2" job out args
    mkdir -p "$dir" && cd "$dir" || return
    cp "$top_dir/QUARN.DAT" "$top_dir/QUARN.HLP" .
    for job in SHORT SI P T H S M C CV D K N; do
        rm -f ./*.svg BOOK.TXT
        case $job in
        SHORT) args=(NAME="$name" TABLE=SHORT SPOOL=BOOK.TXT) ;;
        SI) args=(NAME="$name" TABLE=SHORT UNITS=SI SPOOL=BOOK.TXT) ;;
        *) args=(NAME="$name" PLOT="$job"=CRT) ;;
        esac
        if ! out=$(PATH="$scratch_bin:$PATH" timeout 60 "$quarn" "${args[@]}" </dev/null 2>&1); then
            printf '%s\t%s\t%s\n' "$name" "$job" "$(printf '%s' "$out" | grep -a -m1 -i -E 'error|fail|can.t' || echo "exit status")"
            continue
        fi
        if printf '%s' "$out" | grep -a -q -i -E 'error|anomal'; then
            printf '%s\t%s\t%s\n' "$name" "$job" "$(printf '%s' "$out" | grep -a -m1 -i -E 'error|anomal')"
            continue
        fi
        local files
        case $job in SHORT | SI) files=BOOK.TXT ;; *) files=$(ls ./*.svg 2>/dev/null) ;; esac
        if [ -z "$files" ] || [ ! -s "$files" ]; then
            printf '%s\t%s\t%s\n' "$name" "$job" "no output file"
            continue
        fi
        if grep -a -q -i -w -E 'nan|-nan|inf|-inf|infinity' $files; then
            printf '%s\t%s\t%s\n' "$name" "$job" "a number that is not finite"
        fi
    done
    cd "$top_dir" && rm -rf "$dir"
}
export -f check_one
export scratch_bin="$scratch/bin" quarn="$scratch/bin/quarn"

awk 'NR > 1 && NF >= 10 && $2 + 0 == $2 { print $1 }' "$dat" |
    xargs -P "$jobs" -I{} bash -c 'check_one "$0" "$1"' "$scratch" {} >"$scratch/failures"
sort "$scratch/failures"
[ ! -s "$scratch/failures" ]
