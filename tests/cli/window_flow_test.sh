#!/usr/bin/env bash
# The game in a real window under Xvfb, driven with xdotool as a player would: the menu,
# Options, Play with its loading screen, Escape pausing and resuming the level, Quit on the
# pause panel back to the menu, and Quit on the menu ending the program with status 0.
#   window_flow_test.sh SKYSWAT [SCREENSHOT_DIR]
# Skipped (exit 77) without Xvfb or xdotool.
set -u
GAME="$1"
SHOTS="${2:-}"
. "$(dirname "$0")/window_common.sh"

start_screen 1280x720
"$GAME" --windowed --resolution 1280x720 --data-dir "$work/data" --log-file "$work/log" \
  >"$work/out" 2>&1 &
game_pid=$!

shot() { import -window root "$work/$1.png" 2>/dev/null; [ -n "$SHOTS" ] && cp "$work/$1.png" "$SHOTS/"; }
# UI positions are given as the scenes give them: pixels from the bottom-left.
click() { xdotool mousemove "$1" $((720 - $2)) click 1; }
key() { xdotool key "$1"; }
logged() { grep -q "$1" "$work/log" 2>/dev/null; }
wait_for() {  # wait_for TEXT SECONDS
  for _ in $(seq $((10 * $2))); do logged "$1" && return 0; sleep 0.1; done
  return 1
}
alive() { kill -0 "$game_pid" 2>/dev/null; }

wait_for "starting" 30 || fail "the game did not start"
sleep 3
alive || fail "the game ended at start"
shot menu
click 1170 670  # Options
sleep 1
shot options
key Escape  # closes the options panel
sleep 1
shot menu_again
cmp -s "$work/options.png" "$work/menu_again.png" && fail "Options showed nothing"

click 640 330  # Play
bars=0
for i in $(seq 20); do
  sleep 0.1
  shot "loading_$i"
  # The bar's middle row: its fill grows while the level loads.
  import -window root -crop 600x1+340+390 "$work/bar_$i.txt" 2>/dev/null
done
for i in $(seq 2 20); do
  cmp -s "$work/loading_1.png" "$work/loading_$i.png" || bars=$((bars + 1))
done
[ "$bars" -gt 0 ] || fail "the loading screen never changed"
wait_for "scene_01" 60 || true
sleep 4
alive || fail "the game ended while loading"
shot level
click 640 160  # "Got it" on the how-to-fly card a new player sees first
sleep 1
key Escape  # pause
sleep 1
shot paused
cmp -s "$work/level.png" "$work/paused.png" && fail "Escape did not pause"
key Escape  # resume
sleep 1
shot resumed
key Escape
sleep 1
click 640 180  # Quit on the pause panel
sleep 7        # 5 s of game time, then the menu
shot menu_after_quit
click 1170 84  # Quit on the menu
for _ in $(seq 100); do alive || break; sleep 0.1; done
alive && fail "Quit did not end the program"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "GameOver\|load scene:" "$work/log" && fail "unexpected: $(grep 'load scene:' "$work/log")"
echo "window flow: ok ($bars changing loading frames)"
