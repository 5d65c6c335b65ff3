#!/usr/bin/env bash
# Fails, naming the file and the include ("..." or <...>), when a source file includes a
# header of a higher layer, of a sibling on its own layer, or of a folder LAYERS does not know.
# Usage: check_layers.sh [TOP]   (TOP holds LAYERS; default: this repository)
set -u
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers="$top/LAYERS"
if [[ ! -f $layers ]]; then
    echo "check_layers: no layer file $layers"
    exit 2
fi

declare -A rank uses outside
line_no=0
while IFS= read -r text || [[ -n $text ]]; do
    text=${text%%#*}
    read -ra words <<<"$text"
    [[ ${#words[@]} -eq 0 ]] && continue
    if [[ ${words[0]} == outside ]]; then
        for w in "${words[@]:1}"; do outside[$w]=1; done
    elif [[ ${words[1]-} == uses ]]; then
        uses[${words[0]}]=" ${words[*]:2} "
    else
        line_no=$((line_no + 1))
        for w in "${words[@]:1}"; do rank[$w]=$line_no; done
    fi
done <"$layers"

known() { [[ -v rank[$1] || -v uses[$1] ]]; }

# Why `from` must not include a header of `to`; nothing when it may.
refusal() {
    local from=$1 to=$2
    [[ $from == "$to" ]] && return
    [[ ${uses[$from]-} == *" $to "* ]] && return
    if ! known "$to"; then
        echo "$to/ is not in LAYERS: add it to a line there (or give it a uses line)"
    elif ! [[ -v rank[$from] ]]; then
        echo "$from/ stands beside the layers and uses only:${uses[$from]% }"
    elif ! [[ -v rank[$to] ]]; then
        echo "$to/ stands beside the layers: $from/ must not use it"
    elif ((rank[$to] > rank[$from])); then
        echo "$to/ is a higher layer than $from/"
    elif ((rank[$to] == rank[$from])); then
        echo "$to/ is on the same line as $from/ (siblings do not include each other)"
    fi
}

faults=0
for dir in "$top"/*/; do
    folder=$(basename "$dir")
    [[ -v outside[$folder] || -f $dir/CMakeCache.txt ]] && continue
    mapfile -t files < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' \
        -o -name '*.h' -o -name '*.hpp' \) | sort)
    [[ ${#files[@]} -eq 0 ]] && continue
    if ! known "$folder"; then
        echo "$folder/: a source folder not in LAYERS: add it to a line there (or give it a uses line)"
        faults=$((faults + 1))
        continue
    fi
    for f in "${files[@]}"; do
        rel=${f#"$top"/}
        while IFS=: read -r n inc; do
            inc=${inc#*include}
            inc=${inc#"${inc%%[!$' \t']*}"}
            if [[ $inc == \"* ]]; then
                target=${inc#\"}
                target=${target%%\"*}
                shown="\"$target\""
            else
                target=${inc#<}
                target=${target%%>*}
                shown="<$target>"
                # The tree's top is on the include path, so <model/x.h> is a header of
                # model/ as much as "model/x.h"; <sys/stat.h> and the like are not ours.
                [[ -d $top/${target%%/*} ]] || continue
            fi
            # A name without a folder is the including file's own folder.
            [[ $target == */* ]] || continue
            why=$(refusal "$folder" "${target%%/*}")
            if [[ -n $why ]]; then
                echo "$rel:$n: #include $shown: $why"
                faults=$((faults + 1))
            fi
        done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$f")
    done
done

if ((faults)); then
    echo "check_layers: $faults include(s) against the layers in LAYERS"
    exit 1
fi
echo "check_layers: every include points down"
