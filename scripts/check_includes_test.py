#!/usr/bin/env python3
"""The include check on a small tree: each case is one file with one include."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# (file, include line, expected reason or None)
CASES = [
    ("core/A.cpp", '#include "platform/P.h"', None),
    ("core/A.cpp", '#include "core/C.h"', None),
    ("core/A.cpp", '#include "compositing/G.h"', "points up the stack"),
    ("core/A.cpp", '#  include "drawing/D.h"', "points up the stack"),
    ("platform/P2.h", '#include "core/C.h"', "points up the stack"),
    ("filter/F.cpp", '#include "host/H.h"', None),
    ("host/H2.h", '#include "ui/U.h"', "points up the stack"),
    ("ui/U2.cpp", '#include "filter/F.h"', None),
    ("tools/T.cpp", '#include "ui/U.h"', None),
    ("host/H2.h", '#include "tools/T.h"', "points up the stack"),
    ("core/A.cpp", "#include <windows.h>", "Windows header"),
    ("core/A.cpp", "#include <CommCtrl.h>", "Windows header"),
    ("host/H2.h", "#include <winuser.h>", "Windows header"),
    ("core/win32/W.cpp", "#include <windows.h>", None),
    ("core/win32/W.cpp", '#include "platform/win32/Fw.h"', None),
    ("core/A.cpp", '#include "platform/win32/Fw.h"', "Windows-only header"),
    ("core/A.cpp", "#include <vector>", None),
    ("tests/core/T.cpp", '#include "core/C.h"', None),
    ("tests/core/T.cpp", '#include "compositing/G.h"', "points up the stack"),
    ("tests/core/T.cpp", '#include "support/S.h"', None),
    ("tests/core/T.cpp", '#include "platform/PT.h"', None),
    ("tests/core/T.cpp", '#include "compositing/GT.h"', "points up the stack"),
    ("tests/core/T.cpp", '#include "Local.h"', None),
    ("tests/tools/T.cpp", '#include "tools/T.h"', None),
    ("tests/core/T.cpp", "#include <windows.h>", "Windows header"),
    ("tests/core/win32/T.cpp", "#include <windows.h>", None),
    ("core/A.cpp", '#include "core/Missing.h"', None),
    ("host/PluginApp.h", '#include "platform/win32/Framework.h"', "Windows-only header"),
]

# Files the includes resolve to.
TARGETS = [
    "platform/P.h", "core/C.h", "compositing/G.h", "drawing/D.h", "host/H.h",
    "ui/U.h", "filter/F.h", "tools/T.h", "platform/win32/Fw.h",
    "platform/win32/Framework.h", "tests/support/S.h", "tests/platform/PT.h",
    "tests/compositing/GT.h", "tests/core/Local.h",
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def main():
    failures = 0
    for path, line, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            for target in TARGETS:
                write(root, target, "#pragma once\n")
            write(root, path, "// case\n" + line + "\n")
            problems = [p for p in check_includes.check(root) if p.startswith(path + ":")]
            if expected is None:
                ok = not problems
            else:
                ok = len(problems) == 1 and expected in problems[0] and \
                    problems[0].startswith(path + ":2: ")
            if not ok:
                failures += 1
                print("FAIL %s %s: expected %s, got %s" % (path, line, expected, problems))
    print("%d cases, %d failed" % (len(CASES), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
