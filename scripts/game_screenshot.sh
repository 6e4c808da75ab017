#!/usr/bin/env bash
# Starts the game on a virtual X display as a new player would, lets it
# reach the state asked for and keeps a picture of the screen under
# build/<preset>/screenshots/. Each run has a home folder of its own, so the
# user's settings and saves are never touched.
#   scripts/game_screenshot.sh [-p PRESET] [-s WIDTHxHEIGHT] [-w SECONDS] [-l en|uk] [-c CPUS] [-f] NAME [GAME OPTIONS...]
#     keeps NAME.png; the game options (see app/start_options.h) drive the
#     game before the picture, e.g. --start-level level06 --found-camp
#   scripts/game_screenshot.sh [-p PRESET]
#     keeps the standard pictures: the main menu at 1280x800, the Ukrainian
#     Production popup at 1280x800 and the founded camp on level06.
# Defaults: the release preset, 1280x720, 20 seconds after the world (and
# the start options) are up, English. -c runs the game on those processors
# only (taskset's list, e.g. 0,1); -f starts it as a first start, without a
# settings file, so that it picks its own. The game logs what its frames
# cost (--log-frame-costs) into NAME.log; the last frame rate is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release size=1280x720 seconds=20 language=en cpus= first_start=
while getopts "p:s:w:l:c:f" option; do
  case $option in
    p) preset=$OPTARG ;;
    s) size=$OPTARG ;;
    w) seconds=$OPTARG ;;
    l) language=$OPTARG ;;
    c) cpus=$OPTARG ;;
    f) first_start=1 ;;
    *) sed -n '2,18p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $size =~ ^[0-9]+x[0-9]+$ && $language =~ ^(en|uk)$ && $cpus =~ ^[0-9,-]*$ ]] ||
  { echo "game_screenshot: bad size, language or processor list" >&2; exit 2; }
pin=()
[[ -z $cpus ]] || pin=(taskset -c "$cpus")

build=build/$preset
game=$build/game/vadrel
grab=$build/tools/vadrel_screen_grab
[[ -x $game && -x $grab ]] || { echo "game_screenshot: build the $preset preset's vadrel, vadrel_screen_grab and vadrel_content_files first" >&2; exit 2; }
mkdir -p "$build/screenshots"

xvfb= game_pid= home=
finish() {
  [[ -n $game_pid ]] && { kill "$game_pid" 2>/dev/null; sleep 2; kill -9 "$game_pid" 2>/dev/null; } || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  [[ -n $home ]] && rm -rf "$home" || true
  xvfb= game_pid= home=
}
trap finish EXIT

# "settings.data": the version, the count of entries, then each key as a
# length-prefixed name with its value (a byte for a flag, four bytes for a
# number). The software driver draws the default multisampling, anisotropic
# filtering, shadows and reflections at many seconds a frame.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
key() { le32 ${#1}; printf '%s' "$1"; }
settings_file() {
  le32 5; le32 5
  key bAnisotropic; printf '\x00'
  key bMultisampling; printf '\x00'
  key iShadowQuality; le32 0
  key iReflectionQuality; le32 0
  key iLanguage; le32 "$([[ $1 == uk ]] && echo 1 || echo 0)"
}

# Waits for a line in the game's log; fails when the game ends or reports an error first.
wait_for_line() {
  local log=$1 line=$2 limit=$((SECONDS + 600))
  until grep -qxF "$line" "$log" 2>/dev/null; do
    kill -0 "$game_pid" 2>/dev/null && ! grep -q '^ERROR: ' "$log" 2>/dev/null && ((SECONDS < limit)) ||
      { echo "game_screenshot: no \"$line\"; see $log" >&2; grep '^ERROR: ' "$log" >&2 || true; return 1; }
    sleep 1
  done
}

# shoot NAME SIZE LANGUAGE [GAME OPTIONS...]
shoot() {
  local name=$1 screen=$2 lang=$3 out=$build/screenshots/$1.png log=$build/screenshots/$1.log
  shift 3
  home=$(mktemp -d)
  mkdir -p "$home/Documents/Vadrel"
  [[ -n $first_start ]] || settings_file "$lang" >"$home/Documents/Vadrel/settings.data"
  local display=:$((90 + RANDOM % 400))
  Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  # The game reads its content from its own folder.
  (cd "$build/game" && HOME=$home DISPLAY=$display exec ${pin[@]+"${pin[@]}"} ./vadrel --log-frame-costs "$@") >"$build/screenshots/$name.stderr" 2>&1 &
  game_pid=$!
  wait_for_line "$home/Documents/Vadrel/log.txt" "deleting tmp textures... done" || { cp "$home/Documents/Vadrel/log.txt" "$log"; return 1; }
  (($# == 0)) || wait_for_line "$home/Documents/Vadrel/log.txt" "start options carried out" ||
    { cp "$home/Documents/Vadrel/log.txt" "$log"; return 1; }
  sleep "$seconds"
  kill -0 "$game_pid" 2>/dev/null || { echo "game_screenshot: the game ended early, see $log" >&2; cp "$home/Documents/Vadrel/log.txt" "$log"; return 1; }
  DISPLAY=$display "$grab" "$out"
  cp "$home/Documents/Vadrel/log.txt" "$log"
  finish
  echo "game_screenshot: $out"
  grep '^frame costs: ' "$log" | tail -1 || true
}

if (($# > 0)); then
  shoot "$1" "$size" "$language" "${@:2}"
  exit
fi
shoot menu_1280x800 1280x800 en
shoot production_uk_1280x800 1280x800 uk --start-level level06 --found-camp --open-build-category production
shoot camp_level06_1280x800 1280x800 en --start-level level06 --found-camp
