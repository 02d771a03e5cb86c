# SPDX-License-Identifier: GPL-3.0-or-later
"""The module installed by `cmake --install` into a prefix imports from
there, with PYTHONPATH as the README says, and runs."""

import os
import pathlib
import subprocess
import sys

import pytest


def test_the_installed_module_imports_from_the_prefix(tmp_path):
    build = os.environ.get("LEAKCORR_BUILD_DIR")
    if not build:
        pytest.skip("LEAKCORR_BUILD_DIR does not name the build")
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", build, "--prefix", str(prefix), "--component", "python"], check=True,
                   stdout=subprocess.DEVNULL)
    site = prefix / os.environ.get("LEAKCORR_PYTHON_DIR", "lib/python3/dist-packages")
    installed = sorted(p.name for p in (site / "leakcorr").iterdir())
    assert "__init__.py" in installed and "__init__.pyi" in installed and "py.typed" in installed
    assert any(name.startswith("_leakcorr.cpython-") for name in installed)
    env = dict(os.environ, PYTHONPATH=str(site))
    done = subprocess.run([sys.executable, "-c", "import leakcorr; print(leakcorr.__file__, leakcorr.__version__)"],
                          env=env, cwd=tmp_path, stdout=subprocess.PIPE, text=True, check=True)
    where, version = done.stdout.split()
    assert pathlib.Path(where).is_relative_to(site)
    assert version.count(".") == 2
