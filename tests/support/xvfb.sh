# Sourced by the window scripts: a scratch folder, a private X server and the way out.

# Exits 77 (skipped) unless every named tool is installed.
need_tools()
{
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "SKIP: $tool is not installed" >&2
            exit 77
        fi
    done
}

# Makes $work, a scratch folder that goes on exit with the X server and the program
# under test (its process in $child_pid, its output in $log, named $1 in $work).
window_script_setup()
{
    work=$(mktemp -d)
    log="$work/$1"
    xvfb_pid=""
    child_pid=""
    trap window_script_cleanup EXIT
}

window_script_cleanup()
{
    [ -n "$child_pid" ] && kill "$child_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}

fail()
{
    echo "FAIL: $*" >&2
    echo "--- output of the program under test" >&2
    cat "$log" >&2 || true
    exit 1
}

# Starts a private X server of the given size on the first free display and sets
# DISPLAY. -noreset keeps the atoms interned below alive when their client disconnects:
# without a window manager they do not exist, and the framework's window code would
# send requests naming atom 0. Its X error handler ignores those, but a host's probe
# load of a plug-in removes the handler again on unloading, so the default handler
# would end the host. Usage: start_xvfb WIDTHxHEIGHT
start_xvfb()
{
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
        _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -f "$atom" 8s -set "$atom" vek
    done
}

# Waits for the headless host's "window HANDLE at X Y size W H" line in $log and sets
# origin_x, origin_y, width and height from it.
wait_for_editor_window()
{
    local window_line=""
    for _ in $(seq 1 200); do
        window_line=$(grep -m1 '^window ' "$log" || true)
        [ -n "$window_line" ] && break
        kill -0 "$child_pid" 2> /dev/null || fail "the host ended before showing the editor"
        sleep 0.1
    done
    [ -n "$window_line" ] || fail "the host showed no editor window"
    read -r _ _ _ origin_x origin_y _ width height <<< "$window_line"
}
