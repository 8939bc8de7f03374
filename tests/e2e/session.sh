# Sourced by the end-to-end tests: a copy of the program folder in a
# temporary folder ($app) and a private Xvfb display, both removed on exit.
# Usage: start_session PROGRAM_DIR
work=
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT

start_session() {
  work=$(mktemp -d)
  cp -r "$1" "$work/Wenlark"
  rm -f "$work/Wenlark/Wenlark.ini"
  app="$work/Wenlark"

  local n
  display=
  for n in $(seq 91 150); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display"; exit 1; }
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  export QT_QPA_PLATFORM=xcb # the widget tests run offscreen; these need the real window
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
