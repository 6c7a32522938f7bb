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
# Hostile input: each is refused with exit 2 and a named one-line error, never a crash or a hang.
expect2 "degenerate dt" "dt: expected a number of seconds between" --scene scene_01 --seconds 1 --dt 1e-300
expect2 "screenshot into a missing folder" 'folder "'"$work"'/nowhere" does not exist' \
  --scene scene_01 --frames 1 --screenshot "0:$work/nowhere/shot.png" --data-dir "$work/data"
echo '[{"frame": 0, "axis": "Vertical", "value": 1, "call": "A:B.C"}]' > "$work/two.json"
expect2 "two actions in a step" 'script step 0: one action per step' \
  --scene scene_01 --frames 2 --script "$work/two.json" --data-dir "$work/data"
echo '[{"frame": 0, "axis": "Vertical", "value": 1e309}]' > "$work/huge.json"
expect2 "number overflow in a script" 'number out of range' \
  --scene scene_01 --frames 2 --script "$work/huge.json" --data-dir "$work/data"
mkfifo "$work/fifo.json"
expect2 "a FIFO as the script" 'not a regular file' \
  --scene scene_01 --frames 2 --script "$work/fifo.json" --data-dir "$work/data"
echo '{"objects": [{"template": "Loop"}]}' > "$work/content/scenes/loop.json"
mkdir -p "$work/content/templates"
echo '{"name": "Loop", "children": [{"template": "Again"}]}' > "$work/content/templates/Loop.json"
echo '{"name": "Again", "children": [{"template": "Loop"}]}' > "$work/content/templates/Again.json"
expect2 "a template cycle" 'template cycle: Loop -> Again -> Loop' \
  --scene loop --frames 1 --content "$work/content" --data-dir "$work/data"
ln -s /dev/zero "$work/content/scenes/endless.json"
expect2 "a scene linked to an endless device" 'endless.json: not a regular file' \
  --scene endless --frames 1 --content "$work/content" --data-dir "$work/data"
echo '{"objects": [{"name": 7}]}' > "$work/content/scenes/badname.json"
expect2 "a name that is not a string" 'badname.json: name: expected a string' \
  --scene badname --frames 1 --content "$work/content" --data-dir "$work/data"

# Text that is not UTF-8 reaches the trace and the log as U+FFFD, and the run goes on.
out="$("$SIM" --scene scene_01 --frames 2 --data-dir "$work/data" --trace "$(printf 'name=\xff:Controls.x')")" \
  || fail "a trace spec that is not UTF-8: exit $?"
echo "$out" | grep -q '\\ufffd\|'"$(printf '\xef\xbf\xbd')" || fail "no replacement character in: $out"

# The stores' messages reach the output: a corrupt store is moved aside and says so.
mkdir -p "$work/corrupt"
head -c 4096 /dev/urandom > "$work/corrupt/settings.db"
out="$("$SIM" --scene scene_01 --frames 1 --data-dir "$work/corrupt")" || fail "corrupt store: exit $?"
echo "$out" | grep -q '"log":"settings store .*moved aside' || fail "no moved-aside line in: $out"

# call takes tag=, name= and a bare name, object and asset arguments, and prints what it returns.
mkdir -p "$work/full"
cp -r "$(dirname "$0")/../../content/." "$work/full/"
echo '{"objects": [{"template": "Cockroach", "name": "Roach"}]}' > "$work/full/scenes/roach.json"
cat > "$work/calls.json" <<'JSON'
[{"frame": 1, "call": "Roach:Enemy_Health.GetHealthPercentage"},
 {"frame": 1, "call": "name=Roach:Enemy_Health.TakeDamage", "args": [40]},
 {"frame": 2, "call": "Roach:Enemy_Health.GetHealthPercentage"}]
JSON
out="$("$SIM" --scene roach --frames 3 --content "$work/full" --data-dir "$work/data" --script "$work/calls.json")" \
  || fail "calls: exit $?"
echo "$out" | grep -q '{"call":"Roach:Enemy_Health.GetHealthPercentage","frame":1,"returned":100}' \
  || fail "no returned line before the damage in: $out"
echo "$out" | grep -q '{"call":"Roach:Enemy_Health.GetHealthPercentage","frame":2,"returned":60}' \
  || fail "no returned line after the damage in: $out"
echo '[{"frame": 1, "call": "tag=GameManager:GlobalSoundsManager.PlaySound", "args": ["click_button_1", true]}]' \
  > "$work/asset.json"
"$SIM" --scene scene_01 --frames 3 --data-dir "$work/data" --script "$work/asset.json" >/dev/null \
  || fail "a call with an asset argument: exit $?"
echo "sim cli: all checks passed"
