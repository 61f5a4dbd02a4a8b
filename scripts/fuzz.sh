#!/usr/bin/env bash
# Runs one fuzz target (or all of them, side by side, FUZZ_JOBS at a time: the number of cores by
# default) for SECONDS each, from seed corpora made at run time from Resources/ and the test
# fixtures, and prints each target's executions and findings. Exits 1 when anything was found; the
# findings are in build/fuzz/findings/NAME/.
#
#     bash scripts/fuzz.sh NAME SECONDS      NAME: store settings texts layout atlas skeleton
#     bash scripts/fuzz.sh all SECONDS             armature picture font script replay options
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
targets=(store settings texts layout atlas skeleton armature picture font script replay options)
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh NAME|all SECONDS   (NAME: ${targets[*]})" >&2
    exit 2
fi
name="$1"
seconds="$2"
if [ "$name" = all ]; then
    chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $name "* ]]; then
    chosen=("$name")
else
    echo "fuzz: no target named '$name' (targets: ${targets[*]})" >&2
    exit 2
fi

bash scripts/install-deps.sh
bash scripts/install-deps.sh scripts/fuzz-packages.txt
cmake --preset fuzz >/dev/null
build="$root/build/fuzz"
# The separator of inputs made of two files (see fuzz/FuzzWorld.h).
separator=$'\n#--next-file--#\n'

# Writes the seeds of target $1 into folder $2.
make_seeds() {
    local target="$1" out="$2" f i=0
    rm -rf "$out"
    mkdir -p "$out"
    case "$target" in
        store)
            printf '%s' '{"user_data_vantor":"{\"enableMusic\":1,\"enableSound\":-1,\"enableVibrate\":1,\"languageGame\":1,\"rateApp\":0,\"localDate\":\"23-12-2026\"}","best_score_vantor":"1200"}' >"$out/store.json"
            printf '%s' '{}' >"$out/empty.json" ;;
        settings)
            printf '%s' '{"enableMusic":1,"enableSound":-1,"enableVibrate":1,"languageGame":0,"rateApp":1,"localDate":"01-02-2026"}' >"$out/record.json"
            printf '%s' '{"enableMusic":"1","languageGame":[1]}' >"$out/wrong-types.json" ;;
        texts) cp Resources/res/Localized_* "$out/" ;;
        layout) cp Resources/res/*.csb "$out/" ;;
        atlas) for f in Resources/armature/*/*.atlas Resources/armature/*/*_tex.json tests/Stage/anim/fixtures/*.atlas \
                        tests/Stage/anim/fixtures/*_tex.json; do cp "$f" "$out/$((i++))-$(basename "$f")"; done ;;
        skeleton)
            for f in Resources/armature/*/*.atlas tests/Stage/anim/fixtures/*.atlas; do
                { cat "${f%.atlas}.json"; printf '%s' "$separator"; cat "$f"; } >"$out/$((i++))-$(basename "${f%.atlas}")"
            done ;;
        armature)
            for f in Resources/armature/*/*_ske.json tests/Stage/anim/fixtures/*_ske.json; do
                { cat "$f"; printf '%s' "$separator"; cat "${f%_ske.json}_tex.json"; } >"$out/$((i++))-$(basename "$f")"
            done ;;
        picture) for f in $(find Resources tests/Stage/render/fixtures -name '*.png' -size -64k); do
                     cp "$f" "$out/$((i++))-$(basename "$f")"; done ;;
        font) cp Resources/res/Font/*.ttf "$out/" ;;
        script)
            cp app/examples/*.jsonl "$out/"
            # Lines at the length limit and one past it, the last without its end.
            { printf '%s\n' '{"frame":1,"key":"back"}'; printf '{"frame":2,"key":"back"}%1000s\n' ''
              printf '{"frame":3,"key":"back"}%1001s' ''; } >"$out/long-lines.jsonl" ;;
        replay) cp app/examples/replays/*.jsonl "$out/" ;;
        options)
            printf -- '--headless\0--script\0s.jsonl\0--trace\0-\0--frames\0600\0--seed\07\0--pieces\0OIJ' >"$out/run"
            printf -- '--screenshot\0210:a.png\0--screenshot\0end:b.png\0--no-render\0--data-dir\0d' >"$out/shots"
            printf -- '--resources\0r\0--help' >"$out/help" ;;
    esac
}

jobs="${FUZZ_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ]; then
    echo "fuzz: FUZZ_JOBS must be a number of at least 1" >&2
    exit 2
fi
cmake --build --preset fuzz -j"$(nproc)" --target "${chosen[@]/#/fuzz_}" >/dev/null

# Fuzzes target $1 for $seconds and prints its one-line summary (and its findings, if any).
run_target() {
    local target="$1"
    local seeds="$build/seeds/$target" corpus="$build/corpus/$target" findings="$build/findings/$target"
    local log="$build/fuzz_$target.log" status executions count
    make_seeds "$target" "$seeds"
    mkdir -p "$corpus" "$findings"
    # -timeout: one input taking 20 s is a hang; -rss_limit_mb: a runaway allocation is a finding.
    set +e
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1
    status=$?
    set -e
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    count=$(find "$findings" -type f | wc -l)
    echo "fuzz $target: ${executions:-0} executions in ${seconds} s, $count findings (exit $status, log $log)"
    if [ "$count" -gt 0 ] || [ "$status" -ne 0 ]; then
        find "$findings" -type f | sed 's/^/    /'
        return 1
    fi
}

summaries=$(mktemp -d)
trap 'rm -rf "$summaries"' EXIT
for target in "${chosen[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    { run_target "$target" || touch "$summaries/found"; } >"$summaries/$target" &
done
wait
for target in "${chosen[@]}"; do cat "$summaries/$target"; done
[ ! -e "$summaries/found" ]
