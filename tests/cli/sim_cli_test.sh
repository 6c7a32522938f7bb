#!/usr/bin/env bash
# skyswat-sim's command line as other tools rely on it: a trace and exit 0 for a good run,
# exit 2 and a one-line error naming the problem for bad input.
set -u
SIM="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out="$("$SIM" --scene scene_01 --seconds 2 --data-dir "$work/data" --trace tag=ControlsPanel:Controls.usedControlSetting)" \
  || fail "good run exited $?"
[ "$(echo "$out" | tail -1)" = '{"end":true,"frames":120}' ] || fail "last line: $(echo "$out" | tail -1)"
echo "$out" | grep -q '"frame":119' || fail "no trace of the last frame"

expect2() {  # expect2 DESCRIPTION PATTERN ARGS...
  local what="$1" pattern="$2"; shift 2
  local err
  err="$("$SIM" "$@" 2>&1 >/dev/null)"; local rc=$?
  [ $rc -eq 2 ] || fail "$what: exit $rc"
  [ "$(echo "$err" | wc -l)" -eq 1 ] || fail "$what: more than one line: $err"
  echo "$err" | grep -qF "$pattern" || fail "$what: message '$err' lacks '$pattern'"
}
expect2 "unknown scene" 'unknown scene "nope"' --scene nope --frames 1 --data-dir "$work/data"
expect2 "no length" "exactly one of --frames" --scene scene_01 --data-dir "$work/data"
expect2 "bad flag" 'unknown argument "--fast"' --scene scene_01 --frames 1 --fast
expect2 "bad trace" "cannot read" --scene scene_01 --frames 1 --trace Controls --data-dir "$work/data"

mkdir -p "$work/content/scenes"
cp "$(dirname "$0")/../../content/project.json" "$work/content/"
echo '{"objects": [{"name": "Roach (3)", "components": [{"type": "Layers", "sped": 2}]}]}' > "$work/content/scenes/bad.json"
expect2 "bad scene" 'bad.json: object "Roach (3)": Layers.sped: unknown field "sped"' \
  --scene bad --frames 1 --content "$work/content" --data-dir "$work/data"

echo '[{"frame": 0, "call": "Nobody:Controls.UseControl_B"}]' > "$work/script.json"
expect2 "bad script target" 'script step 0: no active object "Nobody"' \
  --scene scene_01 --frames 2 --script "$work/script.json" --data-dir "$work/data"
echo '[{"frame": -1, "axis": "Vertical", "value": 1}]' > "$work/script2.json"
expect2 "bad script step" "script step 0: needs" --scene scene_01 --frames 2 --script "$work/script2.json"
echo "sim cli: all checks passed"
