"""The Python package quarn, built by the project's own CMake build.

`pip install .` (or `python3 -m build`) runs setuptools with this file: the compiled module
_quarn is the CMake target quarn_python, configured in setuptools' build directory against
the Python that runs the build; the package's Python files, stubs and typed marker come from
python/quarn, and the bundled data/ goes inside the package, where the module looks first.
Nothing is fetched: CMake, a C++ compiler, ncurses and pybind11 are Debian's
(scripts/deps.sh). QUARN_JOBS limits the parallel compile jobs.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

TOP = pathlib.Path(__file__).resolve().parent


def version():
    """The header's QUARN_VERSION, the one version CMake takes as well."""
    header = (TOP / "api" / "quarn" / "quarn.h").read_text()
    found = re.search(r'^#define QUARN_VERSION "([0-9]+\.[0-9]+\.[0-9]+)"', header, re.M)
    if not found:
        raise RuntimeError("api/quarn/quarn.h has no #define QUARN_VERSION \"N.N.N\"")
    return found.group(1)


def jobs():
    given = os.environ.get("QUARN_JOBS", "")
    if not given:
        return str(os.cpu_count() or 1)
    if not given.isdigit() or int(given) < 1:
        raise RuntimeError(f'QUARN_JOBS must be a number of jobs (1 or more), not "{given}"')
    return given


class CMakeBuild(build_ext):
    """Builds the extension quarn._quarn with CMake instead of setuptools' compiler."""

    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if not cmake:
            raise RuntimeError("cmake not found: install Debian's cmake (scripts/deps.sh)")
        tree = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run([cmake, "-S", str(TOP), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release",
                        "-DQUARN_TESTS=OFF", "-DQUARN_BENCH=OFF", "-DQUARN_PYTHON=ON",
                        "-DQUARN_PYTHON_REQUIRED=ON", f"-DQUARN_PYTHON_EXE={sys.executable}"],
                       check=True)
        subprocess.run([cmake, "--build", str(tree), "--target", "quarn_python", "quarn_data",
                        "-j", jobs()], check=True)
        built = sorted((tree / "python" / "quarn").glob("_quarn*.so"))
        if len(built) != 1:
            raise RuntimeError(f"the CMake build made {len(built)} _quarn modules in {tree}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


class BuildWithData(build_py):
    """The package's files, and data/ inside it as quarn/data."""

    def run(self):
        super().run()
        if getattr(self, "editable_mode", False):
            return   # the module of an editable install reads the CMake build's data/
        data = pathlib.Path(self.build_lib) / "quarn" / "data"
        data.mkdir(parents=True, exist_ok=True)
        for f in sorted((TOP / "data").iterdir()):
            if f.is_file():
                shutil.copyfile(f, data / f.name)


setup(
    version=version(),
    ext_modules=[Extension("quarn._quarn", sources=[])],
    cmdclass={"build_ext": CMakeBuild, "build_py": BuildWithData},
    # Beside the CMake build's build/, not inside it.
    options={"build": {"build_base": "build-python"}},
)
