#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs each
# for FUZZ_SECONDS (default 60), seeded with the game's scenes and walkthroughs. Fails on any finding: a
# crash, a sanitizer report, an uncaught exception, a hang (FUZZ_TIMEOUT s for one input) or an input that
# takes more than FUZZ_RSS_MB of memory. The input is left in build/fuzz/findings/; once fixed, keep it in
# fuzz/regressions/TARGET/, where the regression test plays it again.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-10}
rss_mb=${FUZZ_RSS_MB:-2048}
jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 8 ] && jobs=8
out=build/fuzz

CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILDSITE_SANITIZE=ON -DBUILDSITE_FUZZ=ON -DBUILDSITE_BENCH=OFF
cmake --build "$out" -j "$jobs" --target scene_fuzzer prefab_fuzzer script_fuzzer

# Each fuzzer's dictionary: its fixed tokens and every string of the game's own files.
dict() {
    cat "fuzz/$1.dict"
    shift
    grep -rhoE '"[A-Za-z_][A-Za-z0-9_ ().-]{0,40}"' "$@" | sort -u | sed 's/"/\\"/g; s/.*/"&"/'
}
dict scene scenes >"$out/scene.dict"
cp "$out/scene.dict" "$out/prefab.dict"
dict script scenarios >"$out/script.dict"

mkdir -p "$out/findings"
status=0
for target in scene prefab script; do
    # -max_len: what a target reads. A scene file up to the size of the game's largest (about 60 kB); a
    # prefab, an object or a few; a script, as much as its frame-capped play can reach.
    case $target in
        scene) seeds=(scenes tests/engine/fixtures tests/scenario/fixtures/scenes) max_len=65536 ;;
        prefab) seeds=(scenes/prefabs) max_len=8192 ;;
        script) seeds=(scenarios tests/scenario/fixtures) max_len=4096 ;;
    esac
    corpus="$out/corpus/$target"
    mkdir -p "$corpus"
    log="$out/$target.log"
    echo "== fuzzing $target for $seconds s"
    if ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$out/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
        -max_len="$max_len" \
        -dict="$out/$target.dict" -print_final_stats=1 -artifact_prefix="$out/findings/$target-" \
        "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" | sed "s/^/$target: /"
        grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n 1 | sed "s/^/$target: /"
    else
        status=1
        echo "$target fuzzer found a fault; the end of its log ($log):"
        tail -n 60 "$log"
        ls -l "$out/findings/"
    fi
done
exit $status
