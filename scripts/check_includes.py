#!/usr/bin/env python3
"""Checks the #include lines of the tree against the folder stack.

Folders, lowest first: platform, core, compositing, drawing, host, filter,
ui; tools, bench and fuzz sit on top. A file may include its own folder and
the folders below it. tests/X may include what X may include, the test
helpers of those folders (tests/Y for each such Y) and tests/support. Windows headers (and project headers kept in a win32/
folder) may be included only from files inside a win32/ folder.

Prints file:line and the reason for every offending include; exits 1 when
there is one.
"""
import os
import re
import sys

STACK = ["platform", "core", "compositing", "drawing", "host", "filter", "ui"]
TOP = ["tools", "bench", "fuzz"]
RANK = {name: i for i, name in enumerate(STACK)}
for name in TOP:
    RANK[name] = len(STACK)
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl")

# Windows SDK headers by name; any <win*.h> counts too.
WINDOWS_HEADERS = {
    "commctrl.h", "commdlg.h", "dbghelp.h", "dwmapi.h", "mmsystem.h",
    "objbase.h", "objidl.h", "ole2.h", "oleauto.h", "olectl.h", "prsht.h",
    "psapi.h", "richedit.h", "shellapi.h", "shlobj.h", "shlwapi.h",
    "tlhelp32.h", "uxtheme.h", "vfw.h", "vssym32.h", "wtypes.h",
}
WINDOWS_PATTERN = re.compile(r"^win[a-z0-9_]*\.h$")

# Known edges still to be removed; each names its owner's pending change.
ALLOWED = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def in_win32_folder(path):
    return "win32" in path.split("/")[:-1]


def layer_of(path):
    """(folder, is_test) for a repository path, or None outside the stack."""
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2:
        if parts[1] == "support":
            return ("support", True)
        if parts[1] in RANK:
            return (parts[1], True)
        return None
    if parts[0] in RANK and len(parts) > 1:
        return (parts[0], False)
    return None


def may_include(source, target):
    """Whether a file at source may include the file at target."""
    src = layer_of(source)
    dst = layer_of(target)
    if src is None or dst is None:
        return True
    src_folder, src_test = src
    dst_folder, dst_test = dst
    if dst_test:
        # Test helpers follow their folders: tests/X may use the helpers of
        # the folders X may include; the shared support serves every test
        # and the tools on top.
        if dst_folder == "support":
            return src_test or RANK[src_folder] >= len(STACK)
        return src_test and src_folder != "support" and RANK[dst_folder] <= RANK[src_folder]
    if src_folder == "support":
        return RANK[dst_folder] == 0
    return RANK[dst_folder] <= RANK[src_folder]


def is_windows_header(name):
    base = name.lower().split("/")[-1]
    return base in WINDOWS_HEADERS or WINDOWS_PATTERN.match(base) is not None


def resolve(root, path, name):
    """The repository path a quoted include names, or None when not found."""
    here = os.path.dirname(path)
    for base in (here, "", "tests"):
        candidate = os.path.normpath(os.path.join(base, name))
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def source_files(root):
    for top in STACK + TOP + ["tests"]:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def check(root):
    problems = []
    for path in source_files(root):
        windows_ok = in_win32_folder(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, name = match.groups()
                where = "%s:%d: #include %s%s%s" % (
                    path, number, quote, name, ">" if quote == "<" else '"')
                if quote == "<":
                    if is_windows_header(name) and not windows_ok:
                        problems.append(where + ": Windows header outside a win32/ folder")
                    continue
                target = resolve(root, path, name)
                if target is None:
                    continue
                if (path, target) in ALLOWED:
                    continue
                if in_win32_folder(target) and not windows_ok:
                    problems.append(where + ": Windows-only header outside a win32/ folder")
                elif not may_include(path, target):
                    problems.append(where + ": points up the stack (%s)" % " -> ".join(
                        STACK + ["tools/bench/fuzz"]))
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print("include check: %d offending include(s)" % len(problems))
        return 1
    print("include check: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
