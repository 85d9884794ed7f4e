#!/usr/bin/env bash
# Instructions per steady frame (Engine::step), counted by callgrind: the scale scenes at 300, 3,000 and 30,000
# objects in both layouts, and the chain walkthrough's average frame over one pass from the home page.
# usage: bench/instructions.sh [BUILD_DIR]   (an optimised build with the benchmarks; default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 2; }
steps="$build/bench/buildsite_frame_steps"
game="$build/app/buildsite"
[ -x "$steps" ] && [ -x "$game" ] || { echo "instructions.sh: build $build first" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions inside Engine::step() over a whole run (callgrind options first, then the command).
counted() {
    local opts=()
    while [ "$1" != "--" ]; do opts+=("$1"); shift; done
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='engine::Engine::step()' \
        "${opts[@]}" "$@" 2>&1 >"$out/stdout" | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# A scene's frame: the difference between 60 and 10 counted frames, over 50, so building the scene drops out.
for layout in rows grid; do
    for n in 300 3000 30000; do
        a=$(counted -- "$steps" "$layout" "$n" 10)
        b=$(counted -- "$steps" "$layout" "$n" 60)
        echo "$layout $n: $(((b - a) / 50)) instructions a frame"
    done
done

# The chain: every frame of one pass, from the frame count of its last line; the steady frame leaves out the
# scene switches (callgrind stops counting inside switch_scene).
chain=(run --scene homepage --script scenarios/chain.txt)
total=$(counted -- "$game" "${chain[@]}")
frames=$(tail -n 1 "$out/stdout" | cut -f 1)
steady=$(counted --toggle-collect='engine::Engine::switch_scene()' -- "$game" "${chain[@]}")
echo "chain: $((steady / frames)) instructions a steady frame, $((total / frames)) with the scene switches," \
    "over $frames frames"
