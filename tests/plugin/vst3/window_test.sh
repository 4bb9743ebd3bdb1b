#!/usr/bin/env bash
# Opens the VST 3's editor in a real window through the headless host's VST 3 hosting
# on a private X server: the window is the editor's 370 x 476, a click on the
# footswitch reaches the host as a change of parameter 0, and the screen ends up in
# SCREENSHOT.
#
# usage: window_test.sh VEK_HOST VEK_VST3 SCREENSHOT
# Needs Xvfb, xdotool, xprop and ImageMagick's import; exits 77 (skipped) without them.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 VEK_HOST VEK_VST3 SCREENSHOT" >&2
    exit 2
fi
host_bin=$1
plugin=$2
screenshot=$3

# shellcheck source=../../support/xvfb.sh
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool xprop import
window_script_setup host.log
start_xvfb 570x676
"$host_bin" editor --plugin "$plugin" > "$log" 2>&1 &
child_pid=$!

wait_for_editor_window
[ "$width" = 370 ] && [ "$height" = 476 ] || fail "editor is $width x $height, not 370 x 476"
sleep 1 # let the first paint land

# The footswitch, from the editor's layout.
xdotool mousemove $((origin_x + 190)) $((origin_y + 380)) click 1
for _ in $(seq 1 50); do
    grep -q '^param 0 ' "$log" && break
    sleep 0.1
done
grep -q '^param 0 ' "$log" || fail "the footswitch did not reach the host"
sleep 0.5

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
echo "VST 3 editor window test passed; screenshot at $screenshot"
