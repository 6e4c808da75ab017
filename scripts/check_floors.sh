#!/usr/bin/env bash
# Holds the simulation below the front end: a source of ent/, buildings/,
# save/ or the world's rules may not include the composite map view, the
# placement tools, the HUD, the renderer, menu screens, the application's UI
# or its main object, the sound, nor SDL or GL. Drawing (*_draw.cpp), panels
# (*_panel.cpp), the composite itself, the placement tools, the message
# buttons and the installation of the game's seams are the places where the
# two meet, so they are left out. The navigation graph and the terrain are
# held like the rest: what they need of the view is a world state virtual.
# A project header counts with everything it includes in turn, so a crossing
# cannot hide one header down; the message names the chain that reaches it.
# Files listed in scripts/floors_exceptions.txt are known crossings still to be
# moved; the check fails when one of them no longer crosses, so the list only
# shrinks. It also holds the simulation to the world's clock for real time.
# Exits non-zero on a new crossing, a stale exception or a program clock read.
set -euo pipefail
cd "$(dirname "$0")/.."

# Matched against the include's text, quotes or brackets included.
front_end='^"(world/map_view\.h|world/placement/|hud/|render/|menus/ui_|app/ui/|app/morvena\.h|audio/)|^<(SDL|GL/|epoxy/)'

# Tracked sources in a checkout; every source in an exported tree.
listed_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files | grep -E '\.(cpp|h)$'
  else
    find . -name build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##' | sort
  fi
}

simulation_sources() {
  grep -E '^(ent|buildings|save|world)/' |
    grep -Ev '_(draw|panel)\.cpp$|_panels?\.cpp$' |
    grep -Ev '^world/(map_view[^/]*|map_messages\.(cpp|h)|world_seams\.cpp|placement/.*|camera_steering\.(cpp|h)|tick_input\.(cpp|h)|frustum\.(cpp|h))$'
}

mapfile -t sources < <(listed_sources)
mapfile -t simulation < <(printf '%s\n' "${sources[@]}" | simulation_sources)

# One line per include of every source ("file<TAB>include"), read once; the
# walk below follows them from each simulation source.
includes() {
  printf '%s\n' "${sources[@]}" |
    xargs grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
    sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1\t\2/'
}

# Prints "file<TAB>chain" for every simulation source that reaches the front
# end, the chain being the headers from the source to the first crossing.
crossings() {
  awk -F'\t' -v front_end="$front_end" '
    NR == FNR { sim[$1] = 1; next }
    { known[$1] = 1; edges[$1] = edges[$1] SUBSEP $2 }
    # A quoted include names a project file from the top, or beside the includer.
    function resolve(from, inc,   path, dir) {
      path = substr(inc, 2, length(inc) - 2)
      if (path in known) return path
      dir = from; sub(/[^\/]*$/, "", dir)
      return (dir path) in known ? dir path : ""
    }
    # Depth first; a header already walked from this source is not walked again.
    function reach(file, chain,   n, i, list, inc, next_file, found) {
      seen[file] = 1
      n = split(edges[file], list, SUBSEP)
      for (i = 2; i <= n; ++i) {
        inc = list[i]
        if (inc ~ front_end) return chain " -> " inc
        if (substr(inc, 1, 1) != "\"" || (next_file = resolve(file, inc)) == "" || next_file in seen) continue
        if ((found = reach(next_file, chain " -> " next_file)) != "") return found
      }
      return ""
    }
    END {
      for (file in sim) {
        split("", seen)
        if ((found = reach(file, file)) != "") print file "\t" found
      }
    }
  ' <(printf '%s\n' "${simulation[@]}") <(includes) | sort
}

mapfile -t known < <(grep -Ev '^[[:space:]]*(#|$)' scripts/floors_exceptions.txt 2>/dev/null || true)
declare -A excepted=()
for f in "${known[@]}"; do excepted[$f]=1; done

status=0
declare -A crossing=()
while IFS=$'\t' read -r file chain; do
  crossing[$file]=1
  [[ -n "${excepted[$file]:-}" ]] && continue
  echo "check_floors: $file includes the front end:" >&2
  echo "  $chain" >&2
  status=1
done < <(crossings)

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
for file in "${simulation[@]}"; do
  [[ "$file" == world/world_clock.cpp ]] && continue
  if hits=$(grep -En "$clock_reads" "$file"); then
    echo "check_floors: $file reads the program clock; ask the world's clock (gpWorld->realSeconds()):" >&2
    sed 's/^/  /' <<<"$hits" >&2
    status=1
  fi
done

[[ $status -eq 0 ]] && echo "check_floors: the simulation stays below the front end (${#known[@]} known crossings left)"
exit $status
