"""Finding and loading the vorel shared library, and the prototypes of its
C functions (vorel.h and vorel_strategies.h).

The library is looked for, in this order:
  1. beside this package (a libvorel.so*, vorel.dll or libvorel*.dylib copied
     into the package's folder);
  2. the path in the environment variable VOREL_LIBRARY (a file, or a folder
     holding one of those names);
  3. the system's loader (LD_LIBRARY_PATH, the ld.so cache, PATH on Windows).
The first that loads is kept for the whole process: the engine has one state
per process, which every Game shares (see game.py)."""

import ctypes
import ctypes.util
import glob
import os
import sys
import threading

from .errors import LibraryNotFound

ENVIRONMENT_VARIABLE = "VOREL_LIBRARY"

_lock = threading.Lock()
_loaded = None


def _file_names():
    if os.name == "nt":
        return ["vorel.dll"]
    if sys.platform == "darwin":
        return ["libvorel.dylib", "libvorel.*.dylib"]
    return ["libvorel.so", "libvorel.so.*"]


def _files_in(folder):
    found = []
    for pattern in _file_names():
        found.extend(sorted(glob.glob(os.path.join(glob.escape(folder), pattern))))
    return found or [os.path.join(folder, _file_names()[0])]


def _candidates():
    """(what to load, how it was found) in the order of the module docstring."""
    yield from ((path, "beside the package") for path in _files_in(os.path.dirname(os.path.abspath(__file__))))
    configured = os.environ.get(ENVIRONMENT_VARIABLE)
    if configured:
        paths = _files_in(configured) if os.path.isdir(configured) else [configured]
        yield from ((path, ENVIRONMENT_VARIABLE) for path in paths)
    if os.name == "nt":
        yield "vorel.dll", "the system's loader"
    else:
        found = ctypes.util.find_library("vorel")
        for name in ([found] if found else []) + ["libvorel.so.0", "libvorel.so"]:
            yield name, "the system's loader"


def _open(path):
    # The 32-bit DLL's functions are __stdcall: WinDLL calls them so.
    loader = ctypes.WinDLL if os.name == "nt" else ctypes.CDLL
    return loader(path)


def _declare(lib):
    i32, words, text = ctypes.c_int32, ctypes.POINTER(ctypes.c_int32), ctypes.c_char_p
    for name in ("tav1", "tav2", "tav3", "tav4"):
        getattr(lib, name).argtypes = [words, i32, i32, i32]
        getattr(lib, name).restype = i32
    lib.tav5.argtypes = [words, text, i32, i32]
    lib.tav5.restype = i32
    game = ctypes.c_void_p
    prototypes = {
        "vorel_game_create": (i32, [i32, i32, i32, ctypes.POINTER(game)]),
        "vorel_game_free": (i32, [game]),
        "vorel_strategy_count": (i32, []),
        "vorel_strategy_name": (text, [i32]),
        "vorel_strategy_id": (i32, [text]),
        "vorel_choose_guess": (i32, [game, i32, words, i32, words]),
        "vorel_auto_guess": (i32, [game, words, i32, words]),
        "vorel_evaluate": (i32, [game, i32, i32, ctypes.c_void_p]),
        "vorel_tree_json": (i32, [game, i32, ctypes.c_char_p, i32, words]),
        "vorel_tree_file": (i32, [game, i32, text]),
        "vorel_error_text": (text, [i32]),
    }
    for name, (result, arguments) in prototypes.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments


class Library:
    """The loaded library, its path, and the lock that keeps one thread at a
    time inside the engine (its state is one per process and unguarded)."""

    def __init__(self, lib, path):
        self.lib = lib
        self.path = path
        self.engine_lock = threading.RLock()
        self.engine_owner = None  # the Game whose position the engine holds


def library():
    """The library, loaded on first use; LibraryNotFound says where it looked."""
    global _loaded
    with _lock:
        if _loaded is None:
            searched = []
            for path, how in _candidates():
                try:
                    lib = _open(path)
                    _declare(lib)
                except (OSError, AttributeError) as error:
                    reason = "has no strategy functions" if isinstance(error, AttributeError) else str(error)
                    searched.append(f"{path} ({how}): {reason}")
                    continue
                _loaded = Library(lib, path)
                break
            else:
                raise LibraryNotFound(searched)
        return _loaded
