#!/usr/bin/env bash
# Builds the game and plays the longest walkthrough headless, printing what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build/release --target buildsite >&2
script=scenarios/chain.txt
args=$(head -n 1 "$script" | sed -n 's/^# run://p')
# shellcheck disable=SC2086
exec build/release/app/buildsite run $args --script "$script" "$@"
