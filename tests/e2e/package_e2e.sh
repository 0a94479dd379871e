#!/usr/bin/env bash
# The Debian package of this build (cpack, into a temporary folder): lintian finds no error in
# it; the program and its modules are stripped, their debug symbols are in the -dbgsym
# package; it carries the copyright file, the changelog and the manual page, and no
# maintainer script runs ldconfig. Then the packaged program prints its manual page for
# --help, without a display.
. "$TOVIX_E2E_LIB"
[ -n "${TOVIX_BUILD_DIR:-}" ] || fail "TOVIX_BUILD_DIR is not set"

out="$WORK/package"
cpack -G DEB -B "$out" --config "$TOVIX_BUILD_DIR/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 20 "$WORK/cpack.log")"
deb="$out/tovix_1.01_amd64.deb"
ddeb="$out/tovix-dbgsym_1.01_amd64.ddeb"
[ -f "$deb" ] || fail "no package: $(ls "$out")"
[ -f "$ddeb" ] || fail "no debug symbols package: $(ls "$out")"

tree="$WORK/tree"
dpkg-deb -x "$deb" "$tree"
symbols=$(dpkg-deb -c "$ddeb")
modules=$(cd "$tree" && ls usr/lib/tovix/*.so)
[ -n "$modules" ] || fail "no modules in usr/lib/tovix"
for f in usr/bin/tovix $modules; do
  file "$tree/$f" | grep -q ', stripped' || fail "$f is not stripped: $(file "$tree/$f")"
  id=$(readelf -n "$tree/$f" | sed -n 's/.*Build ID: //p')
  [ -n "$id" ] || fail "$f has no build id"
  grep -q "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$symbols" ||
    fail "the debug symbols of $f are not in the -dbgsym package"
done
for f in usr/share/doc/tovix/copyright usr/share/doc/tovix/changelog.gz \
  usr/share/man/man1/tovix.1.gz; do
  [ -f "$tree/$f" ] || fail "not in the package: $f"
done
dpkg-deb -e "$deb" "$WORK/control"
! cat "$WORK/control/postinst" "$WORK/control/postrm" 2>/dev/null | grep -v '^ *#' |
  grep -q ldconfig || fail "a maintainer script runs ldconfig"
! grep -qs ldconfig "$WORK/control/triggers" || fail "the package activates ldconfig"
man --warnings -l "$tree/usr/share/man/man1/tovix.1.gz" 2>"$WORK/man.err" >/dev/null ||
  fail "man: $(cat "$WORK/man.err")"
[ ! -s "$WORK/man.err" ] || fail "the manual page has faults: $(cat "$WORK/man.err")"

lintian --no-tag-display-limit "$deb" >"$WORK/lintian.log" 2>&1 || true
cat "$WORK/lintian.log"
! grep -q '^E:' "$WORK/lintian.log" || fail "lintian found errors"

# --help: the page as text, status 0, no window and no display needed.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tree/usr/bin/tovix" --help) || fail "--help failed"
grep -q '^NAME$' <<<"$help" && grep -q -- '--help' <<<"$help" || fail "--help printed: $help"
echo ok
