#!/usr/bin/env bash
# Starts the game on a virtual X display as a new player would, waits until
# the world is up and keeps a picture of the window under the build tree.
#   scripts/game_screenshot.sh [preset] [seconds]
# The picture goes to build/<preset>/screenshots/game.png (preset: release).
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
seconds=${2:-40}
build=build/$preset
game=$build/game/vadrel
grab=$build/tools/vadrel_screen_grab
out=$build/screenshots/game.png
[[ -x $game && -x $grab ]] || { echo "game_screenshot: build the $preset preset's vadrel and vadrel_screen_grab first" >&2; exit 2; }

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game_pid=
finish() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
sleep 1

# The game reads its content from its own folder.
(cd "$build/game" && DISPLAY=$display exec ./vadrel) >"$build/screenshots.log" 2>&1 &
game_pid=$!
sleep "$seconds"
kill -0 "$game_pid" 2>/dev/null || { echo "game_screenshot: the game ended early, see $build/screenshots.log" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
DISPLAY=$display "$grab" "$out"
echo "game_screenshot: $out"
