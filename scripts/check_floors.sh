#!/usr/bin/env bash
# Holds the simulation below the front end: a source of ent/, buildings/,
# save/ or the world's rules may not include the composite map view, the HUD,
# the renderer, menu screens or the application's UI. Drawing (*_draw.cpp),
# panels (*_panel.cpp), the composite itself, the placement tools, the message
# buttons and the installation of the game's seams are the places where the
# two meet, so they are left out. The navigation graph and the terrain are
# held like the rest: what they need of the view is a world state virtual.
# Files listed in scripts/floors_exceptions.txt are known crossings still to be
# moved; the check fails when one of them no longer crosses, so the list only
# shrinks. It also holds the simulation to the world's clock for real time.
# Exits non-zero on a new crossing, a stale exception or a program clock read.
set -euo pipefail
cd "$(dirname "$0")/.."

forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*"(world/map_view\.h|hud/|render/|menus/ui_|app/ui/)'

# Tracked sources in a checkout; every source in an exported tree.
listed_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files ent buildings save world | grep -E '\.(cpp|h)$'
  else
    find ent buildings save world -name '*.cpp' -o -name '*.h' | sort
  fi
}

simulation_sources() {
  listed_sources |
    grep -Ev '_(draw|panel)\.cpp$|_panels?\.cpp$' |
    grep -Ev '^world/(map_view[^/]*|map_messages\.(cpp|h)|world_seams\.cpp|placement/.*|camera_steering\.(cpp|h)|tick_input\.(cpp|h)|frustum\.(cpp|h))$'
}

mapfile -t known < <(grep -Ev '^[[:space:]]*(#|$)' scripts/floors_exceptions.txt 2>/dev/null || true)
declare -A excepted=()
for f in "${known[@]}"; do excepted[$f]=1; done

status=0
declare -A crossing=()
while IFS= read -r file; do
  if hits=$(grep -En "$forbidden" "$file"); then
    crossing[$file]=1
    [[ -n "${excepted[$file]:-}" ]] && continue
    echo "check_floors: $file includes the front end:" >&2
    sed 's/^/  /' <<<"$hits" >&2
    status=1
  fi
done < <(simulation_sources)

for f in "${known[@]}"; do
  if [[ -z "${crossing[$f]:-}" ]]; then
    echo "check_floors: $f no longer crosses; take it off scripts/floors_exceptions.txt" >&2
    status=1
  fi
done
# Real time reaches the simulation only through the world's clock
# (world/world_clock.h) and its frame through the tick's input: what the
# program clock or the UI's frame says would make a run depend on the
# machine's load, and no test could replay it.
clock_reads='(^|[^A-Za-z0-9_.>:])getTime[[:space:]]*\(|gpMorvena->getFrameTime'
while IFS= read -r file; do
  [[ "$file" == world/world_clock.cpp ]] && continue
  if hits=$(grep -En "$clock_reads" "$file"); then
    echo "check_floors: $file reads the program clock; ask the world's clock (gpWorld->realSeconds()):" >&2
    sed 's/^/  /' <<<"$hits" >&2
    status=1
  fi
done < <(simulation_sources)

[[ $status -eq 0 ]] && echo "check_floors: the simulation stays below the front end (${#known[@]} known crossings left)"
exit $status
