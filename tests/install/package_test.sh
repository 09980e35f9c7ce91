#!/usr/bin/env bash
# The Debian packages work on their own: made with cpack from the build,
# unpacked into a scratch root with dpkg-deb -x, the installed host runs there
# with nothing of the build tree on its paths.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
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
echo "package_test: the packages install and run on their own"
