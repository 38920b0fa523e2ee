#!/usr/bin/env python3
"""Checks which compiled objects refer to the guarded routines, from the objects' own symbols.

A rule that one routine keeps (files opened through the file layer, processes started by the
platform's process routine, lines read by the back ends and answers by the prompt routines,
numbers turned into text by the number engine) holds only when nothing else calls what that
routine wraps. A macro, a pointer, a wrapper in a header, a namespace alias or a line break hide a
call from a scan of the sources, never from the object: whatever the source, a call or an address
taken leaves the callee's symbol in the object, undefined, or defined there when an inline or
template routine was instantiated in it. So every symbol that nm lists for an object, defined or
undefined, is matched against the classes of scripts/routes.table, and an object outside the
allowed set of a class that names one of its symbols is reported.

Usage: check-routes.py TABLE [--complete] [--every-row [--unprobed REGEX]] OBJECT... (or @FILE, a list of objects one
a line). An object's name in the table is its source's path below src/ (the build's objects are
CMakeFiles/<target>.dir/src/<path>.o). --complete also reports an allowed row that names an
object of the build that no longer refers to its class (the table keeps no leftover reason; an
"allow-checks" row is not required to);
--every-row reports each symbol row that no object matched (the probe run: every row proved).
Exits 1 when something is reported.
"""

import concurrent.futures
import os
import re
import subprocess
import sys


class Rule:
    def __init__(self, name, text):
        self.name = name
        self.text = text
        self.symbols = []  # (compiled pattern, pattern text)
        self.allowed = []  # (object or folder/, reason)
        self.sometimes = set()  # allowed objects that refer to it in some builds only

    def allows(self, obj):
        return any(obj == a or (a.endswith("/") and obj.startswith(a)) for a, _ in self.allowed)


def read_table(path):
    rules = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            word, _, rest = line.strip().partition(" ")
            rest = rest.strip()
            if word == "class":
                name, _, text = rest.partition(" ")
                rules.append(Rule(name, text.strip()))
            elif word in ("symbol", "allow", "allow-checks") and rules:
                if word == "symbol":
                    try:
                        rules[-1].symbols.append((re.compile(rest), rest))
                    except re.error as e:
                        sys.exit(f"{path}:{number}: {e}")
                else:
                    obj, _, reason = rest.partition(" ")
                    if not reason.strip():
                        sys.exit(f"{path}:{number}: an allowed object without its reason")
                    rules[-1].allowed.append((obj, reason.strip()))
                    if word == "allow-checks":
                        rules[-1].sometimes.add(obj)
            else:
                sys.exit(f"{path}:{number}: not a row of the table: {line}")
    return rules


def object_name(path):
    """The source path below src/ of a build object; the file's own path for any other object."""
    p = path.replace(os.sep, "/")
    if p.endswith(".o"):
        p = p[:-2]
    i = p.rfind("/src/")
    return p[i + 5:] if i >= 0 else p


def symbols_of(objects):
    """{object: set of demangled symbol names}, defined and undefined alike."""
    def read(obj):
        out = subprocess.run(["nm", "-C", "--no-sort", obj], check=True, capture_output=True,
                             text=True).stdout
        names = set()
        for line in out.splitlines():
            # "0000000000000000 T name" or "                 U name"
            fields = line.split(None, 2) if line[:1] != " " else [""] + line.split(None, 1)
            if len(fields) == 3 and len(fields[1]) == 1:
                names.add(fields[2])
        return names

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        return dict(zip(objects, pool.map(read, objects)))


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    rules = read_table(argv[1])
    complete = "--complete" in argv
    every_row = "--every-row" in argv
    # --unprobed REGEX: symbol rows (their text) that this build has no probe for (the windowing
    # kit's, where it is not built).
    unprobed = None
    if "--unprobed" in argv:
        unprobed = re.compile(argv[argv.index("--unprobed") + 1])
        del argv[argv.index("--unprobed"):argv.index("--unprobed") + 2]
    objects = []
    for a in argv[2:]:
        if a.startswith("--"):
            continue
        if a.startswith("@"):
            with open(a[1:], encoding="utf-8") as listing:
                objects += [l.strip() for l in listing if l.strip()]
        else:
            objects.append(a)
    if not objects:
        sys.exit("no objects to check")
    symbols = symbols_of(objects)
    names = {object_name(o): o for o in objects}
    reports = []
    used = set()
    hit = set()
    for obj_path in objects:
        obj = object_name(obj_path)
        for rule in rules:
            for name in sorted(symbols.get(obj_path, ())):
                for pattern, text in rule.symbols:
                    if pattern.search(name):
                        hit.add((rule.name, text))
                        if rule.allows(obj):
                            used.update((rule.name, a) for a, _ in rule.allowed
                                        if obj == a or (a.endswith("/") and obj.startswith(a)))
                        else:
                            allowed = ", ".join(a for a, _ in rule.allowed)
                            reports.append(f"{obj}: refers to {name} [{rule.name}: {rule.text}; "
                                           f"only {allowed}]")
                        break
    if complete:
        for rule in rules:
            for a, reason in rule.allowed:
                if (not a.endswith("/") and a in names and a not in rule.sometimes
                        and (rule.name, a) not in used):
                    reports.append(f"{a}: allowed for {rule.name} ({reason}) but refers to none of it")
    if every_row:
        for rule in rules:
            for _, text in rule.symbols:
                if (rule.name, text) not in hit and not (unprobed and unprobed.search(text)):
                    reports.append(f"no object refers to a symbol of {rule.name}: {text}")
    for r in reports:
        print(r)
    return 1 if reports else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
