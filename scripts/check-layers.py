#!/usr/bin/env python3
"""Refuses an include that runs upward: a file of a lower library including one of a higher.

The order of the libraries is the order of their add_library() lines in src/CMakeLists.txt,
from the bottom up; the executable (add_executable) stands above them all. A file belongs to
the libraries whose target_sources() or add_library() name it in the CMakeLists.txt of its
folder. A file may include only files of its own library or of one below it, and every source
and header under src/ must belong to a library. Prints each upward include and exits 1.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
SRC = ROOT / "src"
SOURCE_SUFFIXES = {".h", ".cpp"}


def cmake_calls(text, command):
    """Yields the words of each call of `command` in a CMake file (comments dropped)."""
    text = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(r"\b" + command + r"\s*\(([^)]*)\)", text):
        yield match.group(1).split()


def targets():
    """Every library and executable under src/, and the ones of ours each links to."""
    links = {}
    for cmake in sorted(SRC.rglob("CMakeLists.txt")):
        text = cmake.read_text()
        for cmd in ("add_library", "add_executable"):
            for words in cmake_calls(text, cmd):
                links.setdefault(words[0], set())
    if "tovix_codecs" not in links:
        sys.exit("check-layers: no libraries found in src/CMakeLists.txt")
    for cmake in sorted(SRC.rglob("CMakeLists.txt")):
        for words in cmake_calls(cmake.read_text(), "target_link_libraries"):
            if words and words[0] in links:
                links[words[0]] |= {w for w in words[1:] if w in links}
    return links


def below(links):
    """Maps each target to itself and every target it links, directly or through others."""
    reach = {}
    for target in links:
        seen, todo = {target}, [target]
        while todo:
            for dep in links[todo.pop()]:
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        reach[target] = seen
    return reach


def owners(links):
    """Maps each file under src/ to the targets that build it."""
    owned = {}
    keywords = {"PRIVATE", "PUBLIC", "INTERFACE", "STATIC", "SHARED", "MODULE", "OBJECT"}
    for cmake in sorted(SRC.rglob("CMakeLists.txt")):
        text = cmake.read_text()
        for cmd in ("target_sources", "add_library", "add_executable"):
            for words in cmake_calls(text, cmd):
                if not words or words[0] not in links:
                    continue
                for word in words[1:]:
                    if word in keywords or "$" in word:
                        continue
                    path = (cmake.parent / word).resolve()
                    owned.setdefault(path, set()).add(words[0])
    return owned


def main():
    links = targets()
    reach = below(links)
    owned = owners(links)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    faults = []
    for path in sorted(p for p in SRC.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        here = path.resolve()
        rel = path.relative_to(ROOT)
        if here not in owned:
            faults.append(f"{rel}: built by no target of src/")
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = include.match(line)
            if not match:
                continue
            target = (SRC / match.group(1)).resolve()
            if not target.exists():
                target = (path.parent / match.group(1)).resolve()
            if not target.exists():
                continue
            if target not in owned:
                faults.append(f"{rel}:{number}: includes {match.group(1)}, built by no target")
                continue
            for mine in sorted(owned[here]):
                if not owned[target] & reach[mine]:
                    theirs = ", ".join(sorted(owned[target]))
                    faults.append(f"{rel}:{number}: {mine} includes {match.group(1)} of "
                                  f"{theirs}, which {mine} does not link")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) run upward or sideways against the "
              "libraries of src/CMakeLists.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
