#!/usr/bin/env bash
# The soak run: GAMES random games (200 by default) and one bot game per hundred of them (at
# least one), played through the program's headless mode without rendering, under the address and
# undefined-behaviour sanitizers, with the board's rules checked after every frame. Runs in
# SOAK_JOBS processes at once (4, or fewer on a smaller machine), each from its own seed; prints
# games played, frames, pieces, rows cleared, the highest level reached and the invariant failures;
# exits non-zero on any failure.
#
#     bash scripts/soak.sh [GAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
games="${1:-200}"
if ! [[ "$games" =~ ^[0-9]+$ ]] || [ "$games" -lt 1 ]; then
    echo "usage: scripts/soak.sh [GAMES]   (GAMES >= 1)" >&2
    exit 2
fi
bots=$(( games / 100 > 0 ? games / 100 : 1 ))
jobs="${SOAK_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ]; then
    echo "soak: SOAK_JOBS must be a number of at least 1" >&2
    exit 2
fi

bash scripts/install-deps.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)" --target vantor_soak >/dev/null
tool=build/sanitize/soak/vantor_soak
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizer/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((job = 0; job < jobs; ++job)); do
    random=$(( games / jobs + (job < games % jobs ? 1 : 0) ))
    bot=$(( bots / jobs + (job < bots % jobs ? 1 : 0) ))
    [ "$random" -eq 0 ] && [ "$bot" -eq 0 ] && continue
    "$tool" --random "$random" --bot "$bot" --seed $((job + 1)) >"$logs/$job.log" 2>&1 &
    pids+=("$!")
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

# Every line that is not one of the figures: failures, sanitizer reports, the game's warnings.
grep -hv -E '^(games played|frames|pieces|rows cleared|highest level|invariant failures): ' "$logs"/*.log \
    | grep -E 'soak:|ERROR|runtime error|SUMMARY' | head -50 || true
cat "$logs"/*.log | awk -F': ' '
    /^games played: /       { games += $2 }
    /^frames: /             { frames += $2 }
    /^pieces: /             { pieces += $2 }
    /^rows cleared: /       { rows += $2 }
    /^highest level: /      { if ($2 > level) level = $2 }
    /^invariant failures: / { failures += $2; reports += 1 }
    END {
        printf "games played: %d\nframes: %d\npieces: %d\nrows cleared: %d\nhighest level: %d\ninvariant failures: %d\n",
               games, frames, pieces, rows, level, failures
    }'
[ "$status" -eq 0 ] || echo "soak: a soak process failed (sanitizer report or invariant failure above)" >&2
exit $status
