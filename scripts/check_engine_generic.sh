#!/usr/bin/env bash
# engine/ stays generic: it includes nothing of game/ and names none of the game's
# component types, tags, layers, axes, buttons, scenes, templates or assets. The names
# are taken from game/ and content/ themselves, so a new one is checked without editing
# this script. Exits non-zero, listing each hit, when engine/ names one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Not the game's: the built-in tags and layers every scene has, the content files whose
# place the engine itself defines (project, bindings, ui/sprites), and game names that are
# also the engine's own plain words (an explosion force, the services screen kinds, an
# audio source's Play operation, a binding's example object).
builtin='^(Untagged|Default|TransparentFX|Ignore Raycast|Water|UI|MainCamera|Player|Respawn|Finish|EditorOnly|GameController|sprites|explosion|ServicesScreen|Play|Options)$'

names="$(mktemp)"
trap 'rm -f "$names"' EXIT
{
  # Component types and class-wide fields the game registers.
  grep -rhoE '\.add<[A-Za-z_0-9]+>' game | sed -E 's/.*<(.*)>/\1/'
  grep -rhoE 'addStatic\("[A-Za-z_0-9]+' game | sed -E 's/.*"//'
  # Tags and layers of the project table.
  sed -n '/"tags"/,/\]/p' content/project.json | grep -oE '"[^"]+"' | tr -d '"' | grep -v '^tags$'
  sed -n '/"layers"/,/}/p' content/project.json | grep -oE ': *"[^"]+"' | sed -E 's/: *"(.*)"/\1/'
  # Axes and buttons of the bindings file.
  grep -oE '"name": *"[^"]+"' content/bindings.json | sed -E 's/.*: *"(.*)"/\1/'
  # Scenes, templates and assets, by file name.
  find content -name '*.json' ! -path content/project.json ! -path content/bindings.json \
    -exec basename {} .json \;
} | grep -vE "$builtin" | sort -u >"$names"

status=0
if grep -rnE '#include "game/' engine; then
  echo "engine/ includes game/ headers (above)" >&2
  status=1
fi
# The game's own nouns, which no table above lists, must not appear in engine/ either.
if grep -rniwE 'helicopters?|cockroach(es)?|roach(es)?|enem(y|ies)|missiles?|helipad|wreck|chased' engine; then
  echo "engine/ speaks of the game's things (above); say it in the engine's own terms" >&2
  status=1
fi
if grep -rnwF -f "$names" engine; then
  echo "engine/ names the game's things (above); move them to game/ or content/" >&2
  status=1
fi
# No cycle between game subsystems: peel off the ones that include no remaining other.
declare -A uses
left=()
for dir in game/*/; do
  sub="$(basename "$dir")"
  left+=("$sub")
  uses[$sub]="$(grep -rhoE '#include "game/[a-z_]+/' "$dir" | sed -E 's#.*game/([a-z_]+)/#\1#' |
    grep -vx "$sub" | sort -u | tr '\n' ' ' || true)"
done
while [ "${#left[@]}" -gt 0 ]; do
  keep=()
  for sub in "${left[@]}"; do
    for other in "${left[@]}"; do
      if [ "$other" != "$sub" ] && [[ " ${uses[$sub]} " == *" $other "* ]]; then
        keep+=("$sub")
        break
      fi
    done
  done
  if [ "${#keep[@]}" -eq "${#left[@]}" ]; then
    echo "game/ subsystems include each other in a cycle: ${keep[*]}" >&2
    status=1
    break
  fi
  left=("${keep[@]+"${keep[@]}"}")
done

[ "$status" -eq 0 ] && echo "engine/ is generic ($(wc -l <"$names") game names checked)"
exit "$status"
