#!/usr/bin/env bash
# Builds the game. With a display: opens the window on the home page. Without one:
# plays the longest walkthrough headless, printing what happens, and leaves a
# picture of each scene in build/pictures/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build/release --target buildsite >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/app/buildsite play --scene homepage "$@"
fi
script=scenarios/chain.txt
args=$(head -n 1 "$script" | sed -n 's/^# run://p')
shots=build/pictures
rm -rf "$shots"
status=0
# shellcheck disable=SC2086
build/release/app/buildsite run $args --script "$script" --shots "$shots" "$@" || status=$?
echo "no display: played $script headless; pictures of each scene are in $(pwd)/$shots/" >&2
exit "$status"
