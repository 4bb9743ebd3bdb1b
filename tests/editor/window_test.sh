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

for tool in Xvfb xdotool xprop import compare; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
host_pid=""
cleanup()
{
    [ -n "$host_pid" ] && kill "$host_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    echo "--- host output" >&2
    cat "$work/host.log" >&2 || true
    exit 1
}

# A private server on the first free display, the window's size with a margin around it. -noreset keeps the atoms interned below alive
# when their client disconnects.
Xvfb -displayfd 3 -screen 0 570x676x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# Without a window manager these atoms do not exist, and the framework's window code then
# sends requests naming atom 0. Its X error handler ignores those, but the host's probe load
# of the plug-in removes the handler again on unloading, so the default handler would end the
# host. Interning the atoms keeps the requests valid.
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
    _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 8s -set "$atom" vek
done

"$host_bin" editor --plugin "$plugin" > "$work/host.log" 2>&1 &
host_pid=$!

# Waits until the host has printed at least $1 lines in all ("param" and "gesture" lines).
change_lines()
{
    grep -cE '^(param|gesture) ' "$work/host.log" || true
}
wait_for_changes()
{
    for _ in $(seq 1 100); do
        [ "$(change_lines)" -ge "$1" ] && return 0
        kill -0 "$host_pid" 2> /dev/null || fail "the host ended"
        sleep 0.1
    done
    fail "waited in vain for $1 parameter lines"
}

window_line=""
for _ in $(seq 1 200); do
    window_line=$(grep -m1 '^window ' "$work/host.log" || true)
    [ -n "$window_line" ] && break
    kill -0 "$host_pid" 2> /dev/null || fail "the host ended before showing the editor"
    sleep 0.1
done
[ -n "$window_line" ] || fail "the host showed no editor window"
# "window HANDLE at X Y size W H"
read -r _ _ _ origin_x origin_y _ width height <<< "$window_line"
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
    values+=("$(grep -E '^(param|gesture) ' "$work/host.log" | sed -n "${lines}p")")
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

drag=$(grep -E '^(param|gesture) ' "$work/host.log" | tail -n +$((before_drag + 1)))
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
