#!/usr/bin/env bash
# Opens the plug-in's editor in a real window through the headless host on a private X
# server, works its controls with the mouse and checks what the host hears:
#   footswitch    -> parameter 0 gets +0.5 or -0.5, the opposite on a second click, no gesture
#   stereo switch -> parameter 5 likewise
#   model switch  -> parameter 7 likewise
#   drive knob    -> parameter 1 rises in steps of 1/127 between one gesture begin and end
# A press on the footswitch that is released outside it sends nothing.
# The LED and the model switch's reflection must change with their switches. Ends with a
# screenshot of the screen at SCREENSHOT.
#
# usage: window_test.sh VEK_HOST VEK_SO SCREENSHOT
# Needs Xvfb, xdotool, xprop and ImageMagick's import and compare; exits 77 (skipped) without them.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 VEK_HOST VEK_SO SCREENSHOT" >&2
    exit 2
fi
host_bin=$1
plugin=$2
screenshot=$3

# shellcheck source=../support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool xprop import compare
window_script_setup host.log
# The window's size with a margin around it.
start_xvfb 570x676

"$host_bin" editor --plugin "$plugin" > "$log" 2>&1 &
child_pid=$!

# Waits until the host has printed at least $1 lines in all ("param" and "gesture" lines).
change_lines()
{
    grep -cE '^(param|gesture) ' "$log" || true
}
wait_for_changes()
{
    for _ in $(seq 1 100); do
        [ "$(change_lines)" -ge "$1" ] && return 0
        kill -0 "$child_pid" 2> /dev/null || fail "the host ended"
        sleep 0.1
    done
    fail "waited in vain for $1 parameter lines"
}

wait_for_editor_window
[ "$width" = 370 ] && [ "$height" = 476 ] || fail "editor is $width x $height, not 370 x 476"
sleep 1 # let the first paint land

# Editor coordinates to screen coordinates.
at()
{
    echo "$((origin_x + $1)) $((origin_y + $2))"
}
click()
{
    # shellcheck disable=SC2046
    xdotool mousemove $(at "$1" "$2") click 1
}
crop()
{
    import -window root -crop "$3x$4+$((origin_x + $1))+$((origin_y + $2))" +repage "$work/$5.png"
}
same()
{
    [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = 0 ]
}

# The centres of the controls, from the editor's layout.
footswitch=(190 380)
stereo=(76 28)
model=(121 163)
drive=(119 93)
led=(152 35 65 65)
reflection=(92 192 59 26)

crop "${led[@]}" led_before
crop "${reflection[@]}" reflection_before

lines=0
values=()
for control in footswitch stereo model footswitch stereo model; do
    case $control in
        footswitch) click "${footswitch[@]}" ;;
        stereo) click "${stereo[@]}" ;;
        model) click "${model[@]}" ;;
    esac
    lines=$((lines + 1))
    wait_for_changes "$lines"
    values+=("$(grep -E '^(param|gesture) ' "$log" | sed -n "${lines}p")")
    if [ "$lines" = 3 ]; then
        crop "${led[@]}" led_after
        crop "${reflection[@]}" reflection_after
    fi
done
crop "${led[@]}" led_again
crop "${reflection[@]}" reflection_again

# Each switch sends one value line and no gesture: +0.5 or -0.5, then the opposite.
expect_switch()
{
    local index=$1 first=$2 second=$3
    read -r kind_a index_a value_a _ <<< "$first"
    read -r kind_b index_b value_b _ <<< "$second"
    [ "$kind_a" = param ] && [ "$index_a" = "$index" ] || fail "expected a value for parameter $index, got: $first"
    [ "$kind_b" = param ] && [ "$index_b" = "$index" ] || fail "expected a value for parameter $index, got: $second"
    case "$value_a/$value_b" in
        0.5/-0.5 | -0.5/0.5) ;;
        *) fail "parameter $index got $value_a then $value_b, not +0.5 and -0.5" ;;
    esac
}
expect_switch 0 "${values[0]}" "${values[3]}"
expect_switch 5 "${values[1]}" "${values[4]}"
expect_switch 7 "${values[2]}" "${values[5]}"

! same led_before led_after || fail "the LED did not follow the footswitch"
same led_before led_again || fail "the LED did not come back with the footswitch"
! same reflection_before reflection_after || fail "the reflection did not follow the model switch"
same reflection_before reflection_again || fail "the reflection did not come back with the model switch"

# A press on the footswitch released outside it is no click.
before_press=$(change_lines)
# shellcheck disable=SC2046
xdotool mousemove $(at "${footswitch[@]}") mousedown 1 mousemove $(at 20 250) mouseup 1
sleep 0.5
[ "$(change_lines)" = "$before_press" ] || fail "a release outside the footswitch clicked it"

# Drag the drive knob up by 120 pixels in steps; the framework maps 250 pixels to the whole range.
before_drag=$(change_lines)
# shellcheck disable=SC2046
xdotool mousemove $(at "${drive[@]}") mousedown 1
for step in $(seq 1 12); do
    # shellcheck disable=SC2046
    xdotool mousemove $(at "${drive[0]}" $((drive[1] - 10 * step)))
    sleep 0.05
done
xdotool mouseup 1
wait_for_changes $((before_drag + 3))
sleep 0.5

drag=$(grep -E '^(param|gesture) ' "$log" | tail -n +$((before_drag + 1)))
[ "$(echo "$drag" | head -1)" = "gesture 1 begin" ] || fail "the drag did not begin with a gesture: $drag"
[ "$(echo "$drag" | tail -1)" = "gesture 1 end" ] || fail "the drag did not end with a gesture: $drag"
echo "$drag" | sed '1d;$d' | awk '
    $1 != "param" || $2 != 1 { bad = 1 }
    {
        steps = $3 * 127
        if (steps - int(steps + 0.5) > 0.001 || int(steps + 0.5) - steps > 0.001) bad = 1
        if (NR > 1 && $3 <= last) bad = 1
        last = $3
    }
    END { exit (bad || NR == 0) }' || fail "the drag sent other than rising k/127 values to parameter 1: $drag"

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
echo "editor window test passed; screenshot at $screenshot"
