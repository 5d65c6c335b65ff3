#!/usr/bin/env bash
# Fails, naming the object and the variable, when the model's code holds writable global or
# static data: a model routine computes from the record it is given and nothing else.
# Usage: no_state_check.sh OBJECT...   (read-only tables are fine; so is what the compiler
# or a sanitizer adds, whose names start with __ or DW.ref)
set -u
[[ $# -gt 0 ]] || { echo "no_state_check: no objects given"; exit 2; }
found=0
for obj in "$@"; do
    while read -r sym; do
        echo "no_state_check: $(basename "$obj") holds writable data: $sym"
        found=1
    done < <(objdump -t -C "$obj" |
             awk '$3 == "O" && $4 ~ /^\.(data|bss|tdata|tbss)/ && $4 !~ /rel\.ro/ {
                      name = $6; for (i = 7; i <= NF; i++) name = name " " $i
                      sub(/^\.hidden /, "", name)
                      if (name !~ /^(__|DW\.ref\.)/) print name }')
done
[[ $found -eq 0 ]] && echo "no_state_check: no writable data in $# objects"
exit $found
