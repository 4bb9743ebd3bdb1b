#!/usr/bin/env bash
# Starts the standalone app on a private X server with no audio device and no JACK
# server: it must show the editor, say in its title that no device is open, and quit
# cleanly on SIGINT. A footswitch click in the first run must still show in a second
# run (the plug-in's state is kept in the settings file). Ends with the first run's
# screen at SCREENSHOT.
#
# usage: standalone_test.sh VEK_APP SCREENSHOT
# Needs Xvfb, xdotool, xprop and ImageMagick's import and compare; exits 77 (skipped) without them.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 VEK_APP SCREENSHOT" >&2
    exit 2
fi
app=$1
screenshot=$2

# shellcheck source=../../support/xvfb.sh
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool xprop import compare
window_script_setup app.log

# A home of its own, an ALSA with no devices configured and a JACK server name nobody runs.
export HOME="$work/home"
mkdir -p "$HOME"
: > "$work/asound.conf"
export ALSA_CONFIG_PATH="$work/asound.conf"
export JACK_DEFAULT_SERVER="vek-test-no-server"
settings="$HOME/.config/Pellivox/Vek.settings"

start_xvfb 800x700

window=""
# Starts the app and waits for its window; sets child_pid and window.
start_app()
{
    "$app" >> "$log" 2>&1 &
    child_pid=$!
    window=""
    for _ in $(seq 1 150); do
        window=$(xdotool search --onlyvisible --name "^Vek 1.1" 2> /dev/null | head -1 || true)
        [ -n "$window" ] && break
        kill -0 "$child_pid" 2> /dev/null || fail "the app ended before showing its window"
        sleep 0.1
    done
    [ -n "$window" ] || fail "the app showed no window"
    sleep 1.5 # let the first paint land
}

# Sends SIGINT and expects a clean exit within ten seconds.
quit_app()
{
    kill -INT "$child_pid"
    for _ in $(seq 1 100); do
        kill -0 "$child_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$child_pid" 2> /dev/null && fail "the app did not quit on SIGINT"
    local status=0
    wait "$child_pid" || status=$?
    child_pid=""
    [ "$status" = 0 ] || fail "the app quit with status $status"
}

start_app
title=$(xdotool getwindowname "$window")
case "$title" in
    *"no audio device"*) ;;
    *) fail "the title does not say that no device is open: $title" ;;
esac
import -window root "$work/first.png"

# The footswitch, below the title bar (26) and the muted-input notice (30).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 190)) $((Y + 26 + 30 + 380)) click 1
sleep 1
import -window root "$work/clicked.png"
[ "$(compare -metric AE "$work/first.png" "$work/clicked.png" null: 2>&1 || true)" != 0 ] ||
    fail "the footswitch click changed nothing on screen"
quit_app
grep -q 'filterState' "$settings" || fail "no plug-in state in $settings"

start_app
import -window root "$work/second.png"
[ "$(compare -metric AE "$work/clicked.png" "$work/second.png" null: 2>&1 || true)" = 0 ] ||
    fail "the second run does not show the first run's state"
quit_app

mkdir -p "$(dirname "$screenshot")"
cp "$work/first.png" "$screenshot"
echo "standalone test passed; screenshot at $screenshot"
