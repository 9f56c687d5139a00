#!/usr/bin/env python3
"""Each source includes what it uses: a quick check in place of a build without batches.

The test and CI builds compile the sources of a target in batches (TARV_UNITY); a
source there also sees what the sources before it in its batch included, so a
missing include goes unnoticed until someone builds without batches. This check
finds the usual case without compiling: a source that names a class of the
program (T..., E..., I...) or of Qt (Q...) whose declaring header is neither
included by the source, nor by the headers it includes (followed through the
program's and Qt's headers), nor by the target's precompiled header.

Usage: check_includes.py <repository root> [qt include dir]
Prints each finding as "file:line: name (header)" and exits 1 when there is one.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
QT = sys.argv[2] if len(sys.argv) > 2 else "/usr/include/x86_64-linux-gnu/qt6"

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
# A definition (not a forward declaration) of a class, struct or enum, or an alias.
DEFINITION = re.compile(
    r"^\s*(?:template\s*<[^;{]*>\s*)?(?:class|struct|enum(?:\s+class)?)\s+(?:\w+_EXPORT\s+|Q_DECL_\w+\s+)?"
    r"([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{]*)?\{",
    re.M,
)
# A forward declaration, also one within a parameter ("class QFoo& a"): enough
# for a pointer or a reference.
FORWARD = re.compile(r"\b(?:class|struct)\s+([A-Za-z_]\w*)\s*[;&*]")
TEMPLATE_PARAMETER = re.compile(r"\b(?:typename|class)\s+([A-Za-z_]\w*)\s*[,>=]")
ALIAS = re.compile(r"^\s*(?:using\s+([A-Za-z_]\w*)\s*=|typedef\b[^;]*?\b([A-Za-z_]\w*)\s*;)", re.M)
PROGRAM_NAME = re.compile(r"\b([TEI][A-Z]\w*)\b")
QT_NAME = re.compile(r"\b(Q[A-Z]\w*)\b")
COMMENT_OR_TEXT = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S
)

# What the precompiled header of every target gives (cmake/TarvLibrary.cmake).
PRECOMPILED = ["QtCore/QString", "QtCore/QList", "QtCore/QVariant", "QtCore/QObject"]
PRECOMPILED_UI = ["QtWidgets/QWidget"]
PRECOMPILED_TESTS = ["gtest/gtest.h"]


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def strip(text):
    return COMMENT_OR_TEXT.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def tracked():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "*.cpp", "*.h"], capture_output=True, text=True, check=True)
    return [os.path.join(ROOT, p) for p in out.stdout.split()]


files = tracked()
by_name = {}
for f in files:
    by_name.setdefault(os.path.basename(f), []).append(f)

qt_dirs = [QT] + [os.path.join(QT, d) for d in sorted(os.listdir(QT)) if os.path.isdir(os.path.join(QT, d))]


def resolve(name, includer):
    """The file an include names, or None for a system header outside Qt."""
    own = os.path.normpath(os.path.join(os.path.dirname(includer), name))
    if os.path.isfile(own):
        return own
    candidates = by_name.get(os.path.basename(name), [])
    for c in candidates:
        if c.endswith("/" + name) or os.path.basename(name) == name:
            return c
    for d in qt_dirs:
        p = os.path.join(d, name)
        if os.path.isfile(p):
            return p
    return None


provided_cache = {}


def provided(path):
    """The class names a header declares itself or through the headers it includes."""
    if path in provided_cache:
        return provided_cache[path]
    provided_cache[path] = set()  # a cycle gives nothing more
    text = strip(read(path))
    names = set()
    for m in DEFINITION.finditer(text):
        names.add(m.group(1))
    for m in ALIAS.finditer(text):
        names.add(m.group(1) or m.group(2))
    names |= set(FORWARD.findall(text))
    if path.startswith(QT):
        # Qt's headers declare their classes with export macros and templates; every
        # Q name a Qt header mentions outside a forward declaration counts as given.
        names |= set(QT_NAME.findall(text))
    for inc in INCLUDE.findall(read(path)):
        r = resolve(inc, path)
        if r:
            names |= provided(r)
    provided_cache[path] = names
    return names


def precompiled_for(path):
    rel = os.path.relpath(path, ROOT)
    heads = list(PRECOMPILED)
    if rel.startswith("tests/"):
        heads = ["QtCore/QString"] + PRECOMPILED_TESTS
    elif "/ui/" in rel:
        heads += PRECOMPILED_UI
    names = set()
    for h in heads:
        r = resolve(h, path)
        if r:
            names |= provided(r)
    return names


# The names the program's headers define, and where.
program_headers = {}
for f in files:
    if f.endswith(".h"):
        for n in set(m.group(1) for m in DEFINITION.finditer(strip(read(f)))):
            if PROGRAM_NAME.fullmatch(n):
                program_headers.setdefault(n, []).append(os.path.relpath(f, ROOT))

qt_headers = set()
for d in qt_dirs:
    for n in os.listdir(d):
        if QT_NAME.fullmatch(n):
            qt_headers.add(n)

findings = []
for f in files:
    raw = read(f)
    text = strip(raw)
    given = set(m.group(1) for m in DEFINITION.finditer(text))
    given |= set(m.group(1) or m.group(2) for m in ALIAS.finditer(text))
    given |= set(FORWARD.findall(text))
    given |= set(TEMPLATE_PARAMETER.findall(text))
    for inc in INCLUDE.findall(raw):
        r = resolve(inc, f)
        if r:
            given |= provided(r)
    # A source sees what its own header gives.
    if f.endswith(".cpp"):
        own = f[:-4] + ".h"
        if os.path.isfile(own):
            given |= provided(own)
    given |= precompiled_for(f)
    seen = set()
    for lineno, line in enumerate(text.split("\n"), 1):
        for n in PROGRAM_NAME.findall(line):
            if n in program_headers and n not in given and n not in seen:
                seen.add(n)
                findings.append(f"{os.path.relpath(f, ROOT)}:{lineno}: {n} ({', '.join(program_headers[n])})")
        for n in QT_NAME.findall(line):
            if n in qt_headers and n not in given and n not in seen:
                seen.add(n)
                findings.append(f"{os.path.relpath(f, ROOT)}:{lineno}: {n} (<{n}>)")

for line in findings:
    print(line)
if findings:
    print(f"{len(findings)} names used without including their header", file=sys.stderr)
    sys.exit(1)
