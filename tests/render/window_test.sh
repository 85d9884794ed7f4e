#!/usr/bin/env bash
# The game in a real window under Xvfb: xdotool clicks the home page's play button,
# the output shows the loading scene following, and the window's own picture of the
# home page matches the headless picture of the same frame; then xdotool drags a tool
# onto the truck in the first level.
# Usage: tests/render/window_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: window_test.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$build/app/buildsite
diff_tool=$build/tests/picture_diff

if [ -z "${BUILDSITE_IN_XVFB:-}" ]; then
    for tool in xvfb-run xauth xdotool; do
        command -v "$tool" >/dev/null || { echo "window test: $tool is missing (bash scripts/setup.sh installs it)"; exit 1; }
    done
    # xvfb-run picks a free display (-a), makes the X authority and ends the server when we end.
    BUILDSITE_IN_XVFB=1 exec timeout 120 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash "$0" "$build"
fi

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "window test: $*"
    echo "--- output of buildsite play:"
    cat "$work/out.txt" 2>/dev/null || true
    exit 1
}

# The splash overlay is gone after about 3.4 s; then the play button can be clicked.
cat > "$work/home.txt" <<SCRIPT
wait 4
print play
shot $work/home-window.png
SCRIPT
{ cat "$work/home.txt"; printf 'until-scene LoadingScene 30\nwait 0.5\nshot %s\n' "$work/loading-window.png"; } > "$work/play.txt"

# The same frame headless, for comparison.
sed "s|home-window|home-headless|" "$work/home.txt" > "$work/headless.txt"
"$bin" run --scenes "$root/scenes" --scene homepage --script "$work/headless.txt" --seconds 0 > /dev/null

"$bin" play --scenes "$root/scenes" --scene homepage --script "$work/play.txt" --seconds 0 > "$work/out.txt" 2>&1 &
pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^buildsite$' | head -n 1) || fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"

for _ in $(seq 150); do
    [ -s "$work/home-window.png" ] && break
    kill -0 "$pid" 2>/dev/null || fail "buildsite play ended early"
    sleep 0.1
done
[ -s "$work/home-window.png" ] || fail "no picture of the home page after 15 s"

# The button's place in screen pixels (bottom-left origin), then in the window (letterboxed, top-left origin).
world=$(sed -n 's/.*\tprint\tplay .* world=\([^ ]*\) .*/\1/p' "$work/out.txt")
[ -n "$world" ] || fail "no position of the play button"
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r cx cy < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v p="$world" 'BEGIN {
    split(p, a, ",");
    s = (w / h > 1.5) ? h / 640 : w / 960; vx = (w - 960 * s) / 2; vy = (h - 640 * s) / 2;
    printf "%d %d\n", vx + a[1] * s, vy + (640 - a[2]) * s }')
echo "window test: window ${WIDTH}x${HEIGHT}, clicking at $cx,$cy"
xdotool mousemove --window "$wid" "$cx" "$cy" click 1

for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "buildsite play did not end after the loading scene"
wait "$pid" || fail "buildsite play failed"
pid=""

grep -qP '\tscene\tLoadingScene$' "$work/out.txt" || fail "the loading scene did not follow the click"
grep -qP '\tlog\ti m on click$' "$work/out.txt" || fail "the click did not reach the play button"
[ -s "$work/loading-window.png" ] || fail "no picture of the loading scene"

# The window shows the home page: its picture matches the headless one of the same frame.
"$diff_tool" "$work/home-window.png" "$work/home-headless.png" 410 360 100 100 ||
    fail "the window's picture differs from the home page"

# A truck level played with the mouse: drag the first tool onto the truck at its first stop.
cat > "$work/level.txt" <<SCRIPT
frames 2
load scene1
until-scene scene1
wait 2
click forward
wait 5.5
print "Main Camera"
print 1
print cenet
wait 6
print 1
SCRIPT
"$bin" play --scenes "$root/scenes" --scene homepage --script "$work/level.txt" --seconds 0 > "$work/out.txt" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^buildsite$' | head -n 1) || fail "no window appeared"
for _ in $(seq 300); do
    grep -qP '\tprint\tcenet ' "$work/out.txt" && break
    sleep 0.1
done
where() { sed -n "s/.*\tprint\t$1 .* world=\([^ ]*\) .*/\1/p" "$work/out.txt" | head -n 1; }
camera=$(where '"Main Camera"') item=$(where 1) truck=$(where cenet)
[ -n "$camera" ] && [ -n "$item" ] && [ -n "$truck" ] || fail "no positions of the camera, the tool and the truck"
# World to window pixels: the camera's view is 15 x 10 units over 960 x 640 pixels.
pixel() { awk -v c="$camera" -v p="$1" 'BEGIN { split(c, k, ","); split(p, a, ",");
    printf "%d %d\n", 480 + (a[1] - k[1]) * 64, 320 - (a[2] - k[2]) * 64 }'; }
read -r x0 y0 < <(pixel "$item")
read -r x1 y1 < <(pixel "$truck")
xdotool mousemove --window "$wid" "$x0" "$y0" mousedown 1
for s in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$wid" $((x0 + (x1 - x0) * s / 10)) $((y0 + (y1 - y0) * s / 10))
    sleep 0.05
done
sleep 0.2
xdotool mouseup 1
wait "$pid" || fail "buildsite play failed in the level"
pid=""
tail -n 1 "$work/out.txt" | grep -qP '\tprint\t1 active=1 parent=cenet ' || fail "the dragged tool is not on the truck"
echo "window test: passed"
