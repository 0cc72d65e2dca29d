#!/usr/bin/env bash
# Fails when a C++ source of the tree, or a header of its own, uses a name without including the
# header that declares it, so that it builds only while another header happens to bring that one in
# (include-what-you-use over the compile commands of a configure in build-includes/). Only a missing
# include fails; one more than needed is harmless. tests/iwyu.imp maps the private headers of the
# libraries to the ones to include; the Qt headers' public names are read from the installed Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-includes
cmake -S . -B "$build" -G Ninja -DQUARROW_WITH_TESTS=ON -DQUARROW_WITH_BENCH=ON \
  -DCMAKE_GLOBAL_AUTOGEN_TARGET=ON >/dev/null
# The Qt tests include the meta-object code generated for them.
cmake --build "$build" --target autogen >/dev/null

# Each Qt header such as <QString> is one line that includes <qstring.h>: that one maps to it. Where
# several include the same one, the class the file is named after is meant, else the shortest name
# (<QEvent> for qcoreevent.h, <Qt> for qnamespace.h).
qt_map="$build/qt.imp"
python3 - "$(pkg-config --variable=includedir Qt6Core)" >"$qt_map" <<'PYTHON'
import glob, os, re, sys
names = {}
for path in glob.glob(os.path.join(sys.argv[1], "Qt*", "Q*")):
    with open(path, errors="replace") as header:
        line = header.readline().strip()
    private = re.fullmatch(r'#include "(q[a-z0-9_]*)\.h"', line)
    if private:
        module = os.path.basename(os.path.dirname(path))
        names.setdefault((module, private.group(1)), []).append(os.path.basename(path))
print("[")
for (module, stem), candidates in sorted(names.items()):
    def rank(name):
        lower = name.lower()
        return (lower != stem and lower != "qt" + stem[1:], len(name), name)
    # All of them satisfy the tool; the first is the one it names.
    for public in sorted(candidates, key=rank):
        for spelled in (f"<{stem}.h>", f"<{module}/{stem}.h>"):
            print(f'  {{ include: ["{spelled}", "private", "<{public}>", "public"] }},')
print("]")
PYTHON

# The sources of the build (the generated ones left out); the Windows sources are in no Linux build.
mapfile -t sources < <(python3 -c '
import json, os, sys
root = os.getcwd() + "/"
for entry in json.load(open(sys.argv[1])):
    path = os.path.join(entry["directory"], entry["file"])
    if path.startswith(root) and not path.startswith(root + sys.argv[2] + "/"):
        print(path)' "$build/compile_commands.json" "$build" | sort -u)

report="$build/iwyu.txt"
iwyu_tool -p "$build" -j "${QUARROW_CHECK_JOBS:-$(nproc)}" "${sources[@]}" -- \
  -Xiwyu --mapping_file="$PWD/tests/iwyu.imp" -Xiwyu --mapping_file="$PWD/$qt_map" \
  -Xiwyu --check_also="$PWD/*.h" -Xiwyu --no_fwd_decls -Xiwyu --max_line_length=1000 \
  >"$report" 2>&1 || true

# A line to add is reported once for each source that includes the header it belongs to. Every
# source must have been read: a source that did not parse, or an assertion of the tool, fails too.
python3 - "$report" "$PWD/" "${sources[@]}" <<'PYTHON'
import re, sys
report, root, sources = sys.argv[1], sys.argv[2], set(sys.argv[3:])
# A namespace named in `using namespace` or an alias is reported as a use of the first header that
# opens it (<chrono> for std::filesystem).
# Names the code meets only through others (a container's default allocator, the type a vector's
# operator[] returns, a string view's traits): no include names them. Every container header and
# <string> and <utility> include <initializer_list>, which a braced list needs.
implicit = {"allocator", "__alloc_traits<>::value_type", "allocator_traits<>::value_type",
            "char_traits", "__atomic_base", "initializer_list", "tuple_element<>::type",
            "quarrow", "filesystem"}
# The tool names C headers; their C++ forms (<cstddef> for <stddef.h>) satisfy it as well.
c_header = re.compile(r"<(assert|ctype|errno|inttypes|limits|locale|math|setjmp|signal|stdarg|"
                      r"stddef|stdint|stdio|stdlib|string|time|uchar|wchar|wctype)\.h>")
# The tool's built-in map names <syscall.h> where the system's manual names <sys/syscall.h>.
same_as = {"<syscall.h>": "<sys/syscall.h>"}
# Every Qt header brings Qt's global types and macros (qglobal.h), and the Qt namespace comes with
# every class header: a file that includes a Qt header has both.
with_any_qt = {"<QtGlobal>", "<Qt>"}
def includes(file, header):
    with open(file, errors="replace") as source:
        return any(line.startswith(f"#include {header}") for line in source)
missing, errors, read, file = set(), [], set(), None
for line in open(report, errors="replace"):
    line = line.rstrip("\n")
    if re.search(r": (fatal )?error: |Assertion failed", line):
        errors.append(line)
    done = re.match(r"^(?:\((.*) has correct #includes/fwd-decls\)|(.*) should add these lines:)$", line)
    if done:
        read.add(done.group(1) or done.group(2))
        file = done.group(2)
        continue
    if file is None:
        continue
    if not line.strip():
        file = None
        continue
    include = re.match(r"^#include (\S+)\s*(?://\s*for (.*))?$", line)
    if include:
        names = {name.strip() for name in (include.group(2) or "").split(",")}
        header = include.group(1)
        if not (names <= implicit or header in same_as and includes(file, same_as[header]) or
                header in with_any_qt and includes(file, "<Q")):
            spelled = c_header.sub(lambda m: f"<c{m.group(1)}>", include.group(1))
            missing.add(f"{file.removeprefix(root)}: #include {spelled}  // for {include.group(2)}")
unread = sources - read
if errors or unread:
    print("check-includes: include-what-you-use could not read every source:", file=sys.stderr)
    print("\n".join(errors + sorted(unread)), file=sys.stderr)
for line in sorted(missing):
    print(line)
if missing:
    print(f"check-includes: {len({m.split(':')[0] for m in missing})} files use names they do not"
          " include (the lines above)", file=sys.stderr)
sys.exit(1 if missing or errors or unread else 0)
PYTHON
