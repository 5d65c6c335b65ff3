#!/usr/bin/env bash
# The layer check on small scratch trees: a clean tree passes, and each kind of bad
# include (up, sideways, out of a folder beside the layers, into or from a folder the
# layer file lacks) fails with the file, the include and the reason.
# Usage: check_layers_test.sh path/to/check_layers.sh
set -u
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# A tree of its own layer file and one file per folder, each including only lower layers.
make_tree() {
    local t=$1
    rm -rf "$t"
    mkdir -p "$t"/{platform,model,ui,services,reports,equipment,shell,plotter,tests,data}
    cat >"$t/LAYERS" <<'EOF'
# a comment line
ground    platform
library   model       # a trailing comment
library   ui
services  services
features  reports equipment
top       shell
plotter   uses platform
outside   tests
EOF
    # a system header with a folder in its name is none of the tree's
    printf '#pragma once\n#include <sys/stat.h>\n' >"$t/platform/platform.h"
    printf '#include "platform/platform.h"\n#include <cstdio>\n' >"$t/model/model.h"
    printf '#include "model/model.h"\n#include "platform/platform.h"\n#include "local.h"\n' >"$t/ui/crt.cpp"
    printf '#include "ui/crt.h"\n#include "model/model.h"\n' >"$t/services/services.cpp"
    printf '#include "services/services.h"\n' >"$t/reports/reports.cpp"
    printf '#include "services/services.h"\n' >"$t/equipment/equipment.cpp"
    printf '#include "reports/reports.h"\n#include "equipment/equipment.h"\n' >"$t/shell/main.cpp"
    printf '#include "platform/platform.h"\n' >"$t/plotter/kurvo.cpp"
    # tests may include anything; a folder without sources is not a source folder
    printf '#include "shell/shell.h"\n' >"$t/tests/any_test.cpp"
    echo 'WATER 18 32 212 705 3204 .229 .444 -0.02 -0.01' >"$t/data/QUARN.DAT"
}

# case: name | file to write (relative) | its line | expected exit | text the output must hold
cases=(
    "clean tree||| 0 |every include points down"
    "model includes a higher layer|model/eos.cpp|#include \"services/services.h\"| 1 |model/eos.cpp:1: #include \"services/services.h\": services/ is a higher layer than model/"
    "library includes a higher library line|model/init.cpp|  #  include \"ui/crt.h\"| 1 |model/init.cpp:1: #include \"ui/crt.h\": ui/ is a higher layer than model/"
    "feature includes a sibling|equipment/menu.cpp|#include \"reports/format.h\"| 1 |equipment/menu.cpp:1: #include \"reports/format.h\": reports/ is on the same line as equipment/"
    "services include the top|services/units.h|#include \"shell/shell.h\"| 1 |services/units.h:1: #include \"shell/shell.h\": shell/ is a higher layer than services/"
    "plotter uses more than platform|plotter/common.cpp|#include \"ui/crt.h\"| 1 |plotter/common.cpp:1: #include \"ui/crt.h\": plotter/ stands beside the layers and uses only: platform"
    "a layer includes plotter|shell/run.cpp|#include \"plotter/kurvo.h\"| 1 |shell/run.cpp:1: #include \"plotter/kurvo.h\": plotter/ stands beside the layers"
    "include of an unknown folder|ui/box.cpp|#include \"quarn/quarn.h\"| 1 |ui/box.cpp:1: #include \"quarn/quarn.h\": quarn/ is not in LAYERS"
    "an angle-bracket include of a higher layer|model/eos.cpp|#include <services/services.h>| 1 |model/eos.cpp:1: #include <services/services.h>: services/ is a higher layer than model/"
    "an angle-bracket include of a sibling|reports/tables.cpp| # include <equipment/stream.h>| 1 |reports/tables.cpp:1: #include <equipment/stream.h>: equipment/ is on the same line as reports/"
    "a new source folder|extra/x.cpp|#include \"platform/platform.h\"| 1 |extra/: a source folder not in LAYERS: add it"
)

run_case() {
    local name=$1 file=$2 line=$3 want_rc=$4 want=$5
    local t="$scratch/tree"
    make_tree "$t"
    if [[ -n $file ]]; then
        mkdir -p "$(dirname "$t/$file")"
        printf '%s\n' "$line" >"$t/$file"
    fi
    local out rc
    out=$(bash "$check" "$t" 2>&1)
    rc=$?
    if [[ $rc -ne $want_rc || $out != *"$want"* ]]; then
        echo "FAIL: $name: exit $rc (want $want_rc), output:"
        echo "$out"
        failed=1
    else
        echo "ok: $name"
    fi
}

for c in "${cases[@]}"; do
    IFS='|' read -r name file line rc want <<<"$c"
    run_case "$name" "$file" "$line" "${rc// /}" "${want# }"
done

# An explicit edge in the layer file lets one sibling use the other, and only that way.
t="$scratch/tree"
make_tree "$t"
echo 'equipment uses reports' >>"$t/LAYERS"
printf '#include "reports/format.h"\n' >"$t/equipment/stream.cpp"
printf '#include "equipment/equipment.h"\n' >"$t/reports/tables.cpp"
out=$(bash "$check" "$t" 2>&1)
rc=$?
if [[ $rc -ne 1 || $out == *equipment/stream.cpp* || $out != *"reports/tables.cpp:1:"* ]]; then
    echo "FAIL: an explicit edge: exit $rc, output:"
    echo "$out"
    failed=1
else
    echo "ok: an explicit edge allows one direction"
fi

# Every fault is reported, not only the first, and the count says how many.
make_tree "$t"
printf '#include "shell/shell.h"\n#include "reports/reports.h"\n' >"$t/model/eos.cpp"
out=$(bash "$check" "$t" 2>&1)
rc=$?
if [[ $rc -ne 1 || $out != *"model/eos.cpp:1:"* || $out != *"model/eos.cpp:2:"* || $out != *"2 include(s)"* ]]; then
    echo "FAIL: all faults reported: exit $rc, output:"
    echo "$out"
    failed=1
else
    echo "ok: every fault is reported"
fi

# Without a layer file the check cannot pass.
rm -f "$t/LAYERS"
if bash "$check" "$t" >/dev/null 2>&1; then
    echo "FAIL: a tree without LAYERS passed"
    failed=1
else
    echo "ok: no layer file fails"
fi

exit $failed
