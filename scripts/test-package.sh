#!/usr/bin/env bash
# Checks the Debian package where a player would install it: builds the program alone in release
# (build/package) and its package (cpack -G DEB), makes a fresh Debian 12 root with debootstrap (it downloads a base system:
# a few minutes and about 150 MB), installs the package there with apt-get, which brings the
# libraries it names, then plays a scripted game with the installed program and starts its window
# under Xvfb. Runs as root (debootstrap, chroot); not part of the test suite.
# Usage: bash scripts/test-package.sh [MIRROR]     (MIRROR: http://deb.debian.org/debian)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
mirror="${1:-http://deb.debian.org/debian}"

if [ "$(id -u)" -ne 0 ]; then
    echo "test-package: run as root: debootstrap and chroot need it" >&2
    exit 1
fi
bash "$here/install-deps.sh"
bash "$here/install-deps.sh" "$here/package-test-packages.txt"

cd "$repo"
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build build/package -j"${PACKAGE_JOBS:-8}"
out=$(mktemp -d "${TMPDIR:-/tmp}/vantor-package-XXXXXX")
root="$out/root"
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT
(cd build/package && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/vantor_*_amd64.deb)
echo "test-package: made $(basename "$deb")"

debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
    { tail -20 "$out/debootstrap.log" >&2; exit 1; }
mount -t proc proc "$root/proc"
cp "$deb" app/examples/o-tower.jsonl "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >/dev/null
in_root vantor --version

# A whole game in the installed program: the tower of eleven Os the example drops, then the end.
in_root vantor --headless --no-render --script /tmp/o-tower.jsonl --pieces OOOOOOOOOOOOOOOOOOOOOOOOOOOO \
    --trace /tmp/trace.jsonl 2>/dev/null
final=$(tail -1 "$root/tmp/trace.jsonl")
case "$final" in
    '{"final":{"frame":552,"gameState":0,"score":0,'*'"pieceCount":11,'*) ;;
    *) echo "test-package: the installed game did not play the script to its end: $final" >&2; exit 1 ;;
esac

# The window: it opens on a virtual display and runs until it is told to stop.
in_root apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
in_root sh -c 'xvfb-run -a sh -c "SDL_AUDIODRIVER=dummy vantor & pid=\$!; sleep 8; kill -TERM \$pid; wait \$pid"'
echo "test-package: the package installs on a fresh Debian 12, its game plays a script and its window opens"
