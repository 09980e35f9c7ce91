#!/usr/bin/env bash
# The Debian packages work on their own: made with cpack from the build,
# unpacked into a scratch root with dpkg-deb -x, the installed host runs there
# with nothing of the build tree on its paths.
# A small host built only against the unpacked development files, with
# pkg-config and with the CMake package, loads the unpacked plug-in and calls
# DBSync and LibExit (on the PostgreSQL server of $TAVRO_TEST_PG, whose
# database holds the host's routines).
#   package_test.sh BUILD_DIR SOURCE_DIR [SANITIZE_FLAGS]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
sanitize=${3:-}
work=$(mktemp -d /tmp/tavro-package-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
root=$work/root
for package in tavro-plugin tavro-host tavro-dev; do
  deb=$(ls "$work"/packages/${package}_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no $package package was made"
  dpkg-deb -x "$deb" "$root"
done
dpkg-deb -f "$work"/packages/tavro-host_*.deb Depends | grep -q 'tavro-plugin (= ' || fail "tavro-host does not depend on tavro-plugin"
dpkg-deb -f "$work"/packages/tavro-plugin_*.deb Depends | grep -q 'libqt6core6' || fail "tavro-plugin's dependencies were not read off its libraries"

host=$root/usr/bin/tavro-host
[ -x "$host" ] || fail "no tavro-host in the package"
for file in usr/share/man/man1/tavro-host.1 usr/share/applications/tavro-host.desktop \
  usr/share/icons/hicolor/scalable/apps/tavro-host.svg; do
  [ -s "$root/$file" ] || fail "$file is missing"
done

# Every library of ours that a binary needs resolves inside the scratch root.
while IFS= read -r binary; do
  while IFS= read -r line; do
    case "$line" in
      *libtavro*"=> not found"*) fail "$binary: $line" ;;
      *libtavro*"=> $root/"*) ;;
      *libtavro*) fail "$binary resolves a library of ours outside the root: $line" ;;
    esac
  done < <(env -i PATH=/usr/bin:/bin ldd "$binary")
done < <(find "$root" -name '*.so*' -type f; echo "$host")

# The installed host works from there, in a clean environment.
# The sanitizer build's settings pass through; nothing else does.
run() {
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$@")
}
run "$host" --version | grep -q '^tavro-host ' || fail "tavro-host --version"
run "$host" demo-db --out "$work/demo.db" --invoices 20 >/dev/null || fail "demo-db in the installed tree"
run "$host" print --db "$work/demo.db" --layout quenalo --invoices 10001-10002 --out "$work/espelho.pdf" \
  >"$work/print.log" 2>&1 || { cat "$work/print.log" >&2; fail "print in the installed tree"; }
head -c 5 "$work/espelho.pdf" | grep -q '%PDF-' || fail "the print did not write a PDF"
# The plug-in it loaded is the installed one.
run strace -f -e trace=openat,execve -o "$work/trace" "$host" print --db "$work/demo.db" --layout telvo \
  --invoices 10001 --out "$work/telvo.txt" >/dev/null 2>&1 || fail "print under strace"
opened=$(grep -v ENOENT "$work/trace")
grep -q "$root/usr/lib/tavro/libtavro_plugin.so" <<<"$opened" || fail "the host did not load the installed plug-in"
if grep "$build/" <<<"$opened" >&2; then fail "the host opened files of the build tree"; fi
# Another host, from the development files alone: nothing of the source tree
# is on its include path.
export PKG_CONFIG_PATH=$root/usr/lib/pkgconfig
pkg-config --cflags tavro-plugin | grep -q "$source" && fail "pkg-config points into the source tree"
plugin=$(pkg-config --variable=plugin tavro-plugin)
[ -f "$plugin" ] || fail "pkg-config's plug-in path $plugin does not exist"
# shellcheck disable=SC2046,SC2086
g++ -std=c++20 -fPIC $sanitize "$source/tests/install/small_host.cpp" -o "$work/small_host_pc" \
  $(pkg-config --cflags --libs tavro-plugin) -Wl,-rpath,"$root/usr/lib" -ldl 2>"$work/cc.log" ||
  { cat "$work/cc.log" >&2; fail "the small host does not build with pkg-config"; }
cmake -S "$source/tests/install/small_host_cmake" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$root/usr" \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_BUILD_RPATH="$root/usr/lib" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake-host" >>"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; fail "the small host does not build with the CMake package"; }

if [ -n "${TAVRO_TEST_PG:-}" ]; then
  database=tavro_package_test_$$
  psql "$TAVRO_TEST_PG" -qc "CREATE DATABASE $database" >/dev/null || fail "cannot create a database on the test server"
  uri=${TAVRO_TEST_PG%/*}/$database
  run "$host" demo-db --db "$uri" --invoices 20 >/dev/null || fail "demo-db on PostgreSQL from the installed tree"
  for small in "$work/small_host_pc" "$work/cmake-host/small_host"; do
    run QT_QPA_PLATFORM=offscreen "$small" "$plugin" "$uri" >"$work/small.log" 2>&1 ||
      { cat "$work/small.log" >&2; fail "$small could not load the plug-in and call DBSync and LibExit"; }
    grep -q "LibExit: done" "$work/small.log" || fail "$small did not get through LibExit"
  done
  psql "$TAVRO_TEST_PG" -qc "DROP DATABASE $database" >/dev/null || true
else
  echo "package_test: TAVRO_TEST_PG not set; the small host was built but not run"
fi
echo "package_test: the packages install and run on their own"
