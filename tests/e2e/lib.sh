# Shared helpers of the end-to-end scripts: results, polling, screenshots and an
# Xvfb of their own. Source it after setting `work` to a scratch folder.

fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; fail=1; fi
}
# Polls a condition for up to the given seconds instead of sleeping a fixed time.
wait_for() {  # wait_for SECONDS COMMAND...
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
shot() { import -window root "$work/$1.png" 2>/dev/null; }
# How many pixels differ between two screenshots.
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }
# True when two screenshots half a second apart agree; the second is b.png.
still() { shot a && sleep 0.5 && shot b && test "$(differing a b)" = 0; }
# Waits until three screenshots half a second apart agree, and keeps the last as NAME. A
# second of stillness also rides out a loader that is slow on a busy machine.
rest() {  # rest NAME
  still_long() {
    shot r1 && sleep 0.5 && shot r2 && sleep 0.5 && shot r3 &&
      test "$(differing r1 r2)" = 0 && test "$(differing r2 r3)" = 0
  }
  wait_for 30 still_long && cp "$work/r3.png" "$work/$1.png"
}
# Starts an Xvfb of 1280 x 800 on a free-looking display number and exports DISPLAY.
# -noreset: by default the server resets when its last client leaves, and a program started
# during that reset cannot connect.
start_xvfb() {  # start_xvfb FIRST_DISPLAY
  display=:$(($1 + RANDOM % 400))
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  wait_for 5 xdpyinfo || { echo "FAIL - Xvfb did not start"; exit 1; }
}
# Starts openbox on the Xvfb and sets wm to its pid, returning once it manages windows (it has
# announced itself on the root window), so that the checks start from a settled screen. (A
# viewer started beside a starting openbox is checked by window_manager_e2e.sh.)
start_openbox() {
  openbox >/dev/null 2>&1 &
  wm=$!
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  wait_for 10 wm_ready || { echo "FAIL - openbox did not start"; exit 1; }
}
