#!/usr/bin/env bash
# The level's HUD in the real window under Xvfb, at 800x600, 1280x720 and 1920x1080, played
# as a new player would with xdotool. At 800x600: the menu, its options panel (Graphics and
# Controls tabs), the leaderboard, Play, the how-to-fly card, "Got it", the pause panel, its "How to fly"
# card, Resume, the controls panel, and the HUD with each of the four stick layouts. Then
# the window is resized to each size and the HUD checked across the three. The game writes
# its UI layout on F10 (--ui-layout); ui_layout_check checks it: every element on screen,
# no control or label over another item, one scale for the whole HUD; a panel centred with
# everything it holds inside it. Clicks go to the centres the game reports.
#   hud_window_test.sh SKYSWAT UI_LAYOUT_CHECK [SCREENSHOT_DIR]
# SCREENSHOT_DIR (or $SKYSWAT_HUD_SHOTS) receives hud_WxH.png of each size.
# Skipped (exit 77) without Xvfb, xdotool or ImageMagick's import.
set -u
GAME="$1"
CHECK="$2"
SHOTS="${3:-${SKYSWAT_HUD_SHOTS:-}}"
. "$(dirname "$0")/window_common.sh"
alive() { kill -0 "$game_pid" 2>/dev/null; }

# The screen holds the largest size; the window sits in its top-left corner.
start_screen 1920x1080
"$GAME" --windowed --resolution 800x600 --data-dir "$work/data" --log-file "$work/log" \
  --ui-layout "$work/layout.json" >"$work/out" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --name '^Skyswat$' 2>/dev/null | head -1)"
  [ -n "$window" ] && break
  alive || fail "the game ended at start"
  sleep 0.1
done
[ -n "$window" ] || fail "no game window"
xdotool windowmove "$window" 0 0

# report NAME: the layout as the game has it now, into $work/NAME.json.
report() {
  rm -f "$work/layout.json"
  xdotool key F10
  for _ in $(seq 50); do
    [ -f "$work/layout.json" ] && { mv "$work/layout.json" "$work/$1.json"; return 0; }
    sleep 0.1
  done
  return 1
}
# wait_for_control NAME SECONDS: until the game shows the control; its report is $work/now.json.
wait_for_control() {
  for _ in $(seq $((2 * $2))); do
    alive || fail "the game ended"
    report now && "$CHECK" centre "$work/now.json" "$1" >/dev/null 2>&1 && return 0
    sleep 0.4
  done
  return 1
}
click_control() {  # click_control NAME: a click on the centre of the control
  read -r x y < <("$CHECK" centre "$work/now.json" "$1") || fail "no $1 to click"
  xdotool mousemove "$x" "$y" click 1
}

# shot NAME: the window as the player sees it (kept in $SHOTS when it is a HUD picture).
shot() {
  import -window root -crop "$2+0+0" +repage "$work/$1.png" 2>/dev/null || fail "no screenshot $1"
  [ -n "$SHOTS" ] && [ "${1#hud_}" != "$1" ] && cp "$work/$1.png" "$SHOTS/"
  [ -n "${SKYSWAT_ALL_SHOTS:-}" ] && cp "$work/$1.png" "$SKYSWAT_ALL_SHOTS/"
  return 0
}
# panel PATH: the panel in the last report is centred, holds its elements, keeps them apart.
panel() { "$CHECK" panel "$work/now.json" "$1" || fail "the layout of $1 at 800x600"; }

wait_for_control PlayButton 60 || fail "the menu never showed Play"
"$CHECK" hud MenuCanvas/MenuPanel "$work/now.json" "$work/now.json" || fail "the menu at 800x600"
shot menu 800x600
click_control OptionsButton
wait_for_control CloseOptions 10 || fail "Options did not open the options panel"
panel OptionsCanvas/OptionsPanel
shot options 800x600
click_control ControlsTab
wait_for_control NextLayout 5 || fail "the Controls tab showed no layouts"
panel OptionsCanvas/OptionsPanel
shot options_controls 800x600
click_control CloseOptions
wait_for_control PlayButton 10 || fail "the menu did not come back after Options"
click_control LeaderboardButton
wait_for_control ServicesScreenClose 10 || fail "Leaderboard did not open its screen"
panel ServicesScreen/ServicesScreenPanel
click_control ServicesScreenClose
wait_for_control PlayButton 10 || fail "the menu did not come back after the leaderboard"
click_control PlayButton
wait_for_control CloseCard 90 || fail "the level never showed the how-to-fly card"
panel HelpCanvas/ControlsCard
shot card 800x600
click_control CloseCard
# The pause panel, its "How to fly" card, and the controls panel, at the smallest size.
sleep 0.5
xdotool key Escape
wait_for_control ResumeButton 10 || fail "Escape did not open the pause panel"
panel PauseCanvas/PausePanel
shot pause 800x600
click_control HowToFlyButton
wait_for_control CloseCard 10 || fail "How to fly did not show the card"
panel HelpCanvas/ControlsCard
shot pause_card 800x600
click_control CloseCard
wait_for_control ResumeButton 10 || fail "the pause panel did not come back after the card"
click_control ResumeButton
wait_for_control ControlsButton 10 || fail "no Controls button on the HUD"
click_control ControlsButton
wait_for_control CloseControls 10 || fail "Controls did not open the controls panel"
panel ControlsCanvas/ControlsPanel
shot controls 800x600
# Each of the other stick layouts on the HUD, then back to the first.
for layout in B C D; do
  click_control NextLayout
  wait_for_control "LayoutButton$layout" 5 || fail "no layout $layout on the controls panel"
  click_control "LayoutButton$layout"
  click_control CloseControls
  xdotool mousemove 400 60
  sleep 0.5
  report "layout_$layout" || fail "no layout with the sticks of layout $layout"
  "$CHECK" hud HUDCanvas "$work/layout_$layout.json" "$work/layout_$layout.json" ||
    fail "the HUD with the sticks of layout $layout"
  wait_for_control ControlsButton 5 && click_control ControlsButton
  wait_for_control CloseControls 5 || fail "Controls did not open the controls panel again"
done
for _ in B C D; do click_control PreviousLayout; report now; done
click_control LayoutButtonA
click_control CloseControls
# The pointer rests on the sky, where it hovers over nothing.
xdotool mousemove 400 60

reports=()
for size in 800x600 1280x720 1920x1080; do
  w="${size%x*}"
  h="${size#*x}"
  xdotool windowsize "$window" "$w" "$h"
  # A few frames for the window's new size to reach the layout, then the HUD as it stands.
  for _ in $(seq 50); do
    sleep 0.3
    report "$size" && [ "$("$CHECK" size "$work/$size.json")" = "$size" ] && break
  done
  [ "$("$CHECK" size "$work/$size.json")" = "$size" ] || fail "the window did not become $size"
  sleep 1
  report "$size" || fail "no layout at $size"
  shot "hud_$size" "$size"
  reports+=("$work/$size.json")
done
alive || fail "the game ended"
"$CHECK" hud HUDCanvas "$work/1280x720.json" "${reports[@]}" || fail "the HUD layout"
echo "hud window: ok"
