#!/usr/bin/env bash
# The Python package as pip installs it, offline and with Debian's tools only: from a clean
# copy of the checkout, `pip install --no-index --no-build-isolation .` into a virtual
# environment over the system Python, and `python3 -m build --no-isolation` making a wheel
# (through a source distribution) that installs the same way into another. Each installed
# package is imported from a directory of its own: its version, stubs and typed marker, its
# own bundled data, and states bit for bit those of the build tree's module.
# Usage: pip_test.sh SOURCE_DIR BUILD_DIR PYTHON
set -u
src=$1
build=$2
python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "pip_test: $*"; exit 1; }
export QUARN_JOBS=${QUARN_JOBS:-4} PIP_CONFIG_FILE=/dev/null PIP_DISABLE_PIP_VERSION_CHECK=1
export PYTHONDONTWRITEBYTECODE=1
unset PYTHONPATH QUARN_DATA

# A clean checkout: the files git knows of (changed ones as they are now, deleted ones not),
# nothing built.
copy_tree() {
    mkdir -p "$1"
    if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$src" && git ls-files -z -c -o --exclude-standard |
            while IFS= read -r -d '' f; do [[ -f $f ]] && printf '%s\0' "$f"; done |
            xargs -0 cp --parents -t "$1") || fail "cannot copy the checkout"
    else
        (cd "$src" && tar cf - --exclude='./build*' .) | (cd "$1" && tar xf -) ||
            fail "cannot copy the source tree"
    fi
}

version=$(sed -n 's/^#define QUARN_VERSION "\(.*\)"/\1/p' "$src/api/quarn/quarn.h")
[[ -n $version ]] || fail "no QUARN_VERSION in the header"

# What the build tree's module gives, to compare the installed ones with.
probe='
import quarn
for method in ("QUARN", "PR-RACKETT"):
    f = quarn.load("WATER", method=method)
    for T, P in ((300.0, 1e5), (500.0, 2e6), (900.0, 1e7)):
        s = f.state(T=T, P=P)
        print(method, T, P, *(s[k].hex() for k in ("v", "h", "s", "cp", "mu", "k")))
'
want=$(cd "$work" && PYTHONPATH="$build/python" "$python" -c "$probe" 2>&1) ||
    fail "the build tree's module failed: $want"

# check VENV WHAT: the package installed in VENV, used from elsewhere.
check() {
    local venv=$1 what=$2 pkg got
    pkg=$(cd "$work" && "$venv/bin/python" -c 'import quarn, os; print(os.path.dirname(quarn.__file__))' 2>&1) ||
        fail "$what: quarn does not import: $pkg"
    [[ $pkg == "$venv"/lib/python3*/site-packages/quarn ]] || fail "$what: quarn came from $pkg"
    for f in __init__.py __init__.pyi py.typed data/QUARN.DAT data/QUARNSRC.CSV data/QUARNREF.CSV \
             data/QUARN.HLP; do
        [[ -f $pkg/$f ]] || fail "$what: the package lacks $f"
    done
    compgen -G "$pkg/_quarn*.so" >/dev/null || fail "$what: the package lacks _quarn*.so"
    # a record only the package's own database holds: the module reads that one
    echo "WHEELONLY     18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069" \
        >>"$pkg/data/QUARN.DAT"
    mkdir -p "$work/elsewhere" "$work/xdg"
    got=$(cd "$work/elsewhere" && XDG_DATA_HOME="$work/xdg" "$venv/bin/python" -c '
import importlib.metadata, quarn
print(quarn.__version__, importlib.metadata.version("quarn"))
print(quarn.load("wheelonly").name, quarn.info("7732-18-5")["name"],
      len(quarn.load("WATER").accuracy()["T"]))' 2>&1) || fail "$what: the package failed: $got"
    [[ $got == "$version $version"$'\n'"WHEELONLY WATER 7" ]] || fail "$what: the package gave: $got"
    got=$(cd "$work/elsewhere" && XDG_DATA_HOME="$work/xdg" "$venv/bin/python" -c "$probe" 2>&1)
    [[ $got == "$want" ]] || fail "$what: states differ from the build tree's:"$'\n'"$got"$'\n'"$want"
}

# pip install . from a clean checkout
copy_tree "$work/src"
"$python" -m venv --system-site-packages "$work/venv" || fail "cannot make a virtual environment"
out=$("$work/venv/bin/python" -m pip install --no-index --no-build-isolation "$work/src" 2>&1) ||
    fail "pip install . failed:"$'\n'"$out"
check "$work/venv" "pip install ."

# python3 -m build --no-isolation: an sdist, and a wheel built from it
"$python" -m build --version >/dev/null 2>&1 ||
    fail "python3 -m build is missing (Debian's python3-build; scripts/deps.sh installs it)"
copy_tree "$work/src2"
out=$(cd "$work/src2" && "$python" -m build --no-isolation --outdir "$work/dist" . 2>&1) ||
    fail "python3 -m build failed:"$'\n'"$out"
wheels=("$work"/dist/quarn-"$version"-*.whl)
[[ ${#wheels[@]} -eq 1 && -f ${wheels[0]} ]] || fail "no one wheel of $version: $(ls "$work/dist")"
[[ -f $work/dist/quarn-$version.tar.gz ]] || fail "no source distribution: $(ls "$work/dist")"
"$python" -m venv --system-site-packages "$work/venv2" || fail "cannot make a virtual environment"
out=$("$work/venv2/bin/python" -m pip install --no-index "${wheels[0]}" 2>&1) ||
    fail "pip install of the wheel failed:"$'\n'"$out"
check "$work/venv2" "the wheel"
echo "pip_test: ok"
