#!/usr/bin/env bash
# Builds and runs the whole test suite twice: optimised, then with
# AddressSanitizer and UndefinedBehaviorSanitizer (any report fails the run).
# The suite holds the monkey (every scene, under the sanitizers too) and the soak
# (optimised build); then each fuzzer runs for a bounded time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 8 ] && jobs=8

echo "== optimised build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILDSITE_SANITIZE=OFF
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
grep -h '^soak: ' build/release/Testing/Temporary/LastTest.log || true

echo "== the window under Xvfb (optimised build)"
bash tests/render/window_test.sh build/release

echo "== sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILDSITE_SANITIZE=ON -DBUILDSITE_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
grep -h '^monkey ' build/sanitize/Testing/Temporary/LastTest.log || true

echo "== fuzzing"
bash scripts/fuzz.sh
echo "== all tests passed"
