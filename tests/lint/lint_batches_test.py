"""scripts/lint on a small tree of its own: sources that cannot share a unit are
checked apart, findings in any source or header of a batch are reported once,
and a clean tree passes."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SHARED_HEADER = """#pragma once
#include <string>
#include <utility>
inline std::size_t headerMove(std::string text)
{
    std::string taken = std::move(text);
    return taken.size() + text.size();
}
"""

SOURCES = {
    # Both define the same internal name: one unit would not compile.
    "src/first.cpp": """#include "shared.h"
namespace {
int helper() { return 1; }
}
int first() { return helper() + int(headerMove("a")); }
""",
    "src/second.cpp": """#include <string>
#include <utility>
namespace {
int helper() { return 2; }
}
std::size_t second()
{
    std::string text = "b";
    std::string taken = std::move(text);
    return taken.size() + text.size() + std::size_t(helper());
}
""",
    "tests/third.cpp": """#include "shared.h"
struct Base {
    virtual ~Base() = default;
    virtual int value() const { return 0; }
};
struct Derived : Base {
    virtual int value() const { return 1; }
};
int third() { return Derived().value() + int(headerMove("c")); }
""",
}

FIXED = {
    "src/shared.h": SHARED_HEADER.replace("+ text.size()", ""),
    "src/second.cpp": SOURCES["src/second.cpp"].replace("+ text.size() ", ""),
    "tests/third.cpp": SOURCES["tests/third.cpp"].replace("virtual int value() const { return 1; }",
                                                          "int value() const override { return 1; }"),
}


def write(tree, files):
    for name, text in files.items():
        path = os.path.join(tree, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def lint(tree):
    return subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "lint"), "--root", tree, "-j", "2",
                           "--batch", "3", os.path.join(tree, "build")], capture_output=True, text=True, check=False)


def findings(output, tree):
    """(file, check) of each finding line, the tree's prefix taken off."""
    found = []
    for line in output.splitlines():
        if line.startswith(tree + "/") and ": error: " in line:
            found.append((line[len(tree) + 1:].split(":")[0], line.rsplit("[", 1)[1].split(",")[0].rstrip("]")))
    return sorted(found)


def main():
    tree = tempfile.mkdtemp(prefix="lint_batches.")
    failures = []
    try:
        shutil.copy(os.path.join(ROOT, ".clang-tidy"), tree)
        write(tree, {"src/shared.h": SHARED_HEADER, **SOURCES})
        os.makedirs(os.path.join(tree, "build"))
        entries = [{"directory": os.path.join(tree, "build"), "file": os.path.join(tree, name),
                    "arguments": ["c++", "-std=c++20", "-I" + os.path.join(tree, "src"), "-c",
                                  os.path.join(tree, name)]} for name in SOURCES]
        with open(os.path.join(tree, "build", "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(entries, f)

        result = lint(tree)
        expected = [("src/second.cpp", "bugprone-use-after-move"), ("src/shared.h", "bugprone-use-after-move"),
                    ("tests/third.cpp", "modernize-use-override")]
        if result.returncode != 1:
            failures.append("with findings: exit %d, not 1" % result.returncode)
        if findings(result.stdout, tree) != expected:
            failures.append("with findings: reported %s, expected %s" % (findings(result.stdout, tree), expected))
        if "clang-diagnostic-error" in result.stdout:
            failures.append("a compile error of the shared unit was reported")

        write(tree, FIXED)
        clean = lint(tree)
        if clean.returncode != 0 or findings(clean.stdout, tree):
            failures.append("clean tree: exit %d, findings %s" % (clean.returncode, findings(clean.stdout, tree)))
        if failures:
            print(result.stdout, result.stderr, clean.stdout, clean.stderr, sep="\n")
    finally:
        shutil.rmtree(tree)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
