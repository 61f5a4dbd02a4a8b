#!/usr/bin/env bash
# The web build script's first run, as on a machine that never built the web libraries: an empty
# cache folder, so no source lines or package lists of its own yet. It must build a library in one
# go, print nothing on standard output (callers capture it), and leave the machine's apt
# configuration as it was; with apt sources that name no Debian archive it must stop and say so.
# Run by scripts/test-web.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "first run: FAILED: $*" >&2
    failures=$((failures + 1))
}
apt_state() { find /etc/apt -maxdepth 2 -type f -exec md5sum {} + 2>/dev/null | sort; }

echo "first run: zlib into an empty cache, named relative to the caller's folder"
before=$(apt_state)
status=0
repo=$(pwd)
(cd "$work" && VANTOR_WEB_CACHE=cache bash "$repo/scripts/build-web.sh" --deps zlib >"$work/stdout" 2>"$work/stderr") ||
    status=$?
[ "$status" -eq 0 ] || fail "the script ended with status $status: $(tail -n 5 "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "the script printed on standard output: $(head -n 3 "$work/stdout")"
[ -f "$work/cache/prefix/lib/libz.a" ] || fail "no libz.a in the cache's prefix"
grep -q "building zlib" "$work/stderr" || fail "the script did not say what it built"
grep -q '^deb-src ' "$work/cache/apt/sources.list" 2>/dev/null || fail "no deb-src lines in the cache's own apt sources"
[ "$(apt_state)" = "$before" ] || fail "the machine's apt configuration changed"
ls "$work/cache/prefix"/.built-libpng-* >/dev/null 2>&1 && fail "a library that was not asked for was built"

echo "first run: two runs at once on one empty cache"
VANTOR_WEB_CACHE="$work/shared" bash scripts/build-web.sh --deps zlib >/dev/null 2>"$work/one" &
first=$!
status=0
VANTOR_WEB_CACHE="$work/shared" bash scripts/build-web.sh --deps zlib >/dev/null 2>"$work/two" || status=$?
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "two runs at once: one ended with status $status: $(tail -n 3 "$work/one" "$work/two")"
builds=$(cat "$work/one" "$work/two" | grep -c "building zlib" || true)
[ "$builds" -eq 1 ] || fail "two runs at once built zlib $builds times"

echo "first run: apt sources without a Debian archive"
printf 'deb https://vendor.example/apt nodistro main\n' >"$work/vendor.list"
status=0
VANTOR_WEB_CACHE="$work/other" VANTOR_APT_SOURCES="$work/vendor.list" bash scripts/build-web.sh --deps zlib \
    >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -ne 0 ] || fail "the script succeeded without a Debian archive to get sources from"
grep -q "VANTOR_APT_SOURCES" "$work/stderr" || fail "the failure does not say what to set: $(cat "$work/stderr")"

echo "first run: an unknown library name"
status=0
VANTOR_WEB_CACHE="$work/other" bash scripts/build-web.sh --deps zlibb >/dev/null 2>"$work/stderr" || status=$?
if [ "$status" -ne 2 ] || ! grep -q "no library 'zlibb'" "$work/stderr"; then
    fail "an unknown library gave status $status: $(cat "$work/stderr")"
fi

echo "first run: settings that are no number of jobs"
for jobs in 0 "4 -k" "2;true" x; do
    status=0
    VANTOR_WEB_CACHE="$work/other" VANTOR_WEB_JOBS="$jobs" bash scripts/build-web.sh --deps zlib >/dev/null \
        2>"$work/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "VANTOR_WEB_JOBS='$jobs' gave status $status"
done

if [ "$failures" -gt 0 ]; then
    echo "first run: $failures check(s) failed" >&2
    exit 1
fi
echo "first run: passed"
