"""Where the package looks for the library, each case in a fresh interpreter."""

import os
import shutil
import subprocess
import sys

import pytest

SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src")
SHOW = "import vorel; print(vorel.library_path())"


def run(code, env, path=SOURCE):
    environment = {k: v for k, v in os.environ.items() if k not in ("VOREL_LIBRARY", "LD_LIBRARY_PATH")}
    environment.update(env, PYTHONPATH=path)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=environment)


@pytest.fixture
def built_library():
    path = os.environ.get("VOREL_LIBRARY")
    if not path or not os.path.isfile(path):
        pytest.skip("VOREL_LIBRARY does not name the built library")
    return path


def test_the_environment_variable_names_a_file_or_its_folder(built_library):
    assert run(SHOW, {"VOREL_LIBRARY": built_library}).stdout.strip() == built_library
    found = run(SHOW, {"VOREL_LIBRARY": os.path.dirname(built_library)}).stdout.strip()
    assert os.path.dirname(found) == os.path.dirname(built_library)


def test_missing_library_says_where_it_looked(tmp_path):
    done = run("import vorel; vorel.Game()", {"VOREL_LIBRARY": str(tmp_path / "nowhere.so")})
    assert done.returncode == 1
    assert "vorel.errors.LibraryNotFound" in done.stderr and "nowhere.so (VOREL_LIBRARY)" in done.stderr
    assert "ctypes" not in done.stderr and "OSError" not in done.stderr.splitlines()[-1]
    caught = run("import vorel\ntry:\n    vorel.Game()\nexcept vorel.VorelError as e:\n    print(len(e.searched))",
                 {"VOREL_LIBRARY": str(tmp_path / "nowhere.so")})
    assert int(caught.stdout) >= 3


def test_a_library_beside_the_package_comes_first(tmp_path, built_library):
    package = tmp_path / "vorel"
    shutil.copytree(os.path.join(SOURCE, "vorel"), package)
    shutil.copy(built_library, package / os.path.basename(built_library))
    done = run(SHOW + "; print(vorel.Game().suggest())", {"VOREL_LIBRARY": str(tmp_path / "ignored.so")},
               path=str(tmp_path))
    assert done.stdout.split() == [str(package / os.path.basename(built_library)), "CBAA"]
