#!/usr/bin/env bash
# cmake --install into a scratch prefix: every file where the README says, the installed
# quarn running a batch job on the installed database, and a program built against the
# installed header and library alone.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() { echo "install_test: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for f in bin/quarn bin/kurvo bin/penrast bin/limor bin/quarn-accuracy share/quarn/QUARN.DAT \
         share/quarn/QUARN.HLP share/quarn/QUARNREF.CSV \
         lib/libquarn.a include/quarn/quarn.h lib/cmake/quarn/quarn-config.cmake \
         lib/cmake/quarn/quarn-config-version.cmake; do
    [[ -f $prefix/$f ]] || fail "missing $f"
done
for f in quarn kurvo penrast limor quarn-accuracy; do
    [[ -x $prefix/bin/$f ]] || fail "bin/$f is not executable"
done

# A substance only the installed database has: found there, not in the build's data/.
echo "INSTALLED     18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069" \
    >>"$prefix/share/quarn/QUARN.DAT"
out=$(cd "$work" && env -u QUARN_DATA PATH=/usr/bin:/bin QUARN=O "$prefix/bin/quarn" \
      NAME=INSTALLED TABLE=SHORT </dev/null 2>&1) || fail "batch job failed: $out"
grep -q "substance: INSTALLED" "$work/QUARN.OUT" || fail "no book of INSTALLED: $out"

# The installed reference data, found from bin/ as the database is.
out=$(cd "$work" && env -u QUARN_DATA PATH=/usr/bin:/bin "$prefix/bin/quarn-accuracy" --table \
      WATER </dev/null 2>&1) || fail "quarn-accuracy failed: $out"
[[ $out == *"| WATER | 7 |"* ]] || fail "no accuracy table of WATER: $out"

# A copy of the prefix elsewhere (moved, or unpacked from an archive) reads its own data,
# from a program and from the Python module alike, and never a stray QUARN.DAT in the
# working directory or along PATH; the user's data directory is an empty one of the test's.
moved=$work/moved/prefix
mkdir -p "$work/moved" "$work/run" "$work/xdg"
cp -a "$prefix" "$moved" || fail "cannot copy the prefix"
[[ -f $moved/share/quarn/QUARNSRC.CSV ]] || fail "missing share/quarn/QUARNSRC.CSV"
echo "MOVED         18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069" \
    >>"$moved/share/quarn/QUARN.DAT"
echo "STRAY         18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069" >"$work/run/QUARN.DAT"
cp "$work/run/QUARN.DAT" "$work/moved/QUARN.DAT"
cat >"$work/where.cpp" <<'CPP'
#include <quarn/quarn.h>
#include <cstdio>
int main()
{
    try {
        bool stray = false;
        for (const std::string &n : quarn::substances())
            stray = stray || n == "STRAY";
        quarn::Info w = quarn::info("7732-18-5");
        std::printf("%s %s %d\n", quarn::name(quarn::load("moved")).c_str(), w.name.c_str(),
                    (int)stray);
    } catch (const quarn::Error &e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    return 0;
}
CPP
c++ -std=c++17 -I"$moved/include" "$work/where.cpp" "$moved/lib/libquarn.a" \
    -o "$moved/bin/where" || fail "a program against the copied library does not build"
in_run() { (cd "$work/run" && env -u QUARN_DATA PATH="$work/moved:/usr/bin:/bin" \
             XDG_DATA_HOME="$work/xdg" "$@" </dev/null 2>&1); }
got=$(in_run "$moved/bin/where") || fail "the program in the copied prefix failed: $got"
[[ $got == "MOVED WATER 0" ]] || fail "the program in the copied prefix read: $got"
# Built elsewhere through find_package, it is told where the copy keeps its data.
mkdir -p "$work/elsewhere"
cp "$work/where.cpp" "$work/elsewhere/"
cat >"$work/elsewhere/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(where CXX)
find_package(quarn REQUIRED)
add_executable(where where.cpp)
target_link_libraries(where PRIVATE quarn::quarn)
CMAKE
cmake -S "$work/elsewhere" -B "$work/elsewhere/build" -DCMAKE_PREFIX_PATH="$moved" >/dev/null &&
    cmake --build "$work/elsewhere/build" >/dev/null || fail "find_package against the copy fails"
got=$(in_run "$work/elsewhere/build/where") || fail "the program built elsewhere failed: $got"
[[ $got == "MOVED WATER 0" ]] || fail "the program built elsewhere read: $got"
module=$(find "$moved/lib" -path '*/quarn/__init__.py' | head -n 1)
if [[ -n $module ]]; then
    got=$(in_run env PYTHONPATH="$(dirname "$(dirname "$module")")" PYTHONDONTWRITEBYTECODE=1 \
          /usr/bin/python3 -c \
          'import quarn; print(quarn.load("moved").name, "STRAY" in quarn.substances())') \
        || fail "the module in the copied prefix failed: $got"
    [[ $got == "MOVED False" ]] || fail "the module in the copied prefix read: $got"
fi
# Without the companion file, CAS numbers are names like any other.
rm "$moved/share/quarn/QUARNSRC.CSV"
got=$(in_run "$moved/bin/where")
[[ $got == "can't find substance in database: 7732-18-5" ]] || fail "without QUARNSRC.CSV: $got"
# Without its database, the message names every place looked in.
rm "$moved/share/quarn/QUARN.DAT"
got=$(in_run "$moved/bin/where")
want="can't find datafile QUARN.DAT (QUARN_DATA is not set; looked in $work/xdg/quarn,"
want+=" $moved/share/quarn)"
[[ $got == "$want" ]] || fail "without the database: $got"

# The library on its own: the header, libquarn.a, nothing from the source tree.
cat >"$work/use.cpp" <<'CPP'
#include <quarn/quarn.h>
#include <cstdio>
int main()
{
    quarn::Fluid f = quarn::load("INSTALLED");
    // well below the boiling point: liquid by either method
    quarn::State s = quarn::state_tp(f, 350.0, 101325.0);
    std::printf("%s %.1f\n", quarn::name(f).c_str(), s.T);
    return s.phase == quarn::Phase::liquid && quarn::version() == QUARN_VERSION ? 0 : 1;
}
CPP
# Installed beside quarn, it finds the database as quarn does.
c++ -std=c++17 -I"$prefix/include" "$work/use.cpp" "$prefix/lib/libquarn.a" \
    -o "$prefix/bin/use" || fail "a program against the installed library does not build"
got=$(cd "$work" && env -u QUARN_DATA PATH=/usr/bin:/bin "$prefix/bin/use") \
    || fail "the program against the installed library failed: $got"
[[ $got == "INSTALLED 350.0" ]] || fail "unexpected: $got"
# And through CMake: find_package(quarn 1.0) gives quarn::quarn; a 2.0 is not there.
mkdir -p "$work/proj"
cp "$work/use.cpp" "$work/proj/"
cat >"$work/proj/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(use CXX)
find_package(quarn ${WANT} REQUIRED)
add_executable(use use.cpp)
target_link_libraries(use PRIVATE quarn::quarn)
CMAKE
cmake -S "$work/proj" -B "$work/proj/build" -DCMAKE_PREFIX_PATH="$prefix" -DWANT=1.0 \
    >/dev/null && cmake --build "$work/proj/build" >/dev/null ||
    fail "find_package(quarn 1.0) does not build"
cmake -S "$work/proj" -B "$work/proj/build2" -DCMAKE_PREFIX_PATH="$prefix" -DWANT=2.0 \
    >/dev/null 2>&1 && fail "find_package(quarn 2.0) found version 1"
# The Python package, when the build has it: the compiled part, the code, the stubs and the
# typed marker together, importable from the prefix alone (not the build tree), its version
# that of the installed header, its fluids pickled through a process pool.
if compgen -G "$build/python/quarn/_quarn*.so" >/dev/null; then
    pkg=$(find "$prefix/lib" -path '*/quarn/__init__.py' | head -n 1)
    [[ -n $pkg ]] || fail "the Python package quarn is not installed"
    pkg=$(dirname "$pkg")
    for f in __init__.pyi py.typed; do
        [[ -f $pkg/$f ]] || fail "missing $pkg/$f"
    done
    compgen -G "$pkg/_quarn*.so" >/dev/null || fail "missing $pkg/_quarn*.so"
    version=$(sed -n 's/^#define QUARN_VERSION "\(.*\)"/\1/p' "$prefix/include/quarn/quarn.h")
    got=$(cd "$work" && env -u QUARN_DATA PYTHONPATH="$(dirname "$pkg")" \
          PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import concurrent.futures, multiprocessing, quarn
assert quarn.__file__.startswith("'"$pkg"'/"), quarn.__file__
with concurrent.futures.ProcessPoolExecutor(1, mp_context=multiprocessing.get_context("spawn")) as p:
    f = p.submit(quarn.load, "INSTALLED").result()
print(f.name, f == quarn.load("INSTALLED"), quarn.__version__)' 2>&1) ||
        fail "the installed Python package failed: $got"
    [[ $got == "INSTALLED True $version" ]] || fail "the installed Python package gave: $got"
fi
# The README's C++ example, as it stands, inside a main, against the installed library.
readme=$(dirname "$0")/../../README.md
awk '/^## The C\+\+ library/ {in_section = 1} in_section && /^```cpp$/ {code = 1; next}
     code && /^```$/ {exit} code' "$readme" >"$work/example.txt"
grep -q '^#include <quarn/quarn.h>$' "$work/example.txt" || fail "no C++ example in the README"
{
    grep '^#include' "$work/example.txt"
    echo '#include <cmath>'
    echo 'int main() {'
    grep -v '^#include' "$work/example.txt"
    echo 'return std::isfinite(T) && w > 0 ? 0 : 1; }'
} >"$work/example.cpp"
c++ -std=c++17 -I"$prefix/include" "$work/example.cpp" "$prefix/lib/libquarn.a"     -o "$prefix/bin/example" || fail "the README's C++ example does not build"
got=$(cd "$work" && env -u QUARN_DATA PATH=/usr/bin:/bin "$prefix/bin/example" 2>&1) ||
    fail "the README's C++ example failed: $got"
echo "install_test: ok"
