#!/usr/bin/env bash
# Builds the program, lays out its folder under program/ with the delivered
# data folder 数据库 (creating only the table files that are missing) and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
extra=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  extra="xvfb"   # no screen here: run on a virtual one
fi
VELMORA_EXTRA_PACKAGES="$extra" scripts/setup.sh build

dest=${VELMORA_PROGRAM_DIR:-$here/program}
mkdir -p "$dest"
install -m 755 build/bin/velmora "$dest/velmora"
[ -f "$dest/velmora.ini" ] || cp resources/velmora.ini "$dest/velmora.ini"
build/bin/velmora-data "$dest"

# The wage windows write their work tables (a.edb, b.edb, ...) into the
# working directory: start in the program folder so they land beside it.
cd "$dest"

# Qt wants a private runtime folder and complains without one (a plain root
# shell, a container): give the program one for this run.
made_runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  made_runtime=$(mktemp -d "${TMPDIR:-/tmp}/velmora-runtime-XXXXXX")   # mode 0700
  export XDG_RUNTIME_DIR="$made_runtime"
fi
screen_pid=""
program_pid=""
starting=""      # the program is being started
stop_status=""   # 128 + the first stop signal that came
stop_pending=""  # one came while the program was being started
hung_up=""
grace=""         # the wait for the program after a hang-up
finishing=""

# Each Ctrl+C or SIGTERM asks the program once to end: the first ends it in
# order, a second one at once. Until the program runs, the script just ends.
stop() {
  [ -n "$stop_status" ] || stop_status=$((128 + $1))
  if [ -n "$program_pid" ]; then
    kill -TERM "$program_pid" 2>/dev/null || true
  elif [ -n "$starting" ]; then
    stop_pending=1
  elif [ -z "$finishing" ]; then
    exit "$stop_status"
  fi
}
# A closed terminal may send its SIGHUP more than once (its shell passes it
# on, and the system sends one to the foreground): one is one request.
hang_up() {
  [ -z "$hung_up" ] || return 0
  hung_up=1
  stop 1
}
# Waits until the process has ended; signals coming meanwhile run their traps.
wait_for() {
  local code=0
  while kill -0 "$1" 2>/dev/null; do
    wait "$1" && code=0 || code=$?
  done
  return "$code"
}
finish() {
  finishing=1
  # The program first, then its virtual screen: the other way round the
  # program would see its display vanish under it.
  if [ -n "$program_pid" ]; then
    kill -TERM "$program_pid" 2>/dev/null || true
    wait_for "$program_pid" || true
    program_pid=""
  fi
  if [ -n "$screen_pid" ]; then
    kill -TERM "$screen_pid" 2>/dev/null || true
    wait_for "$screen_pid" || true
  fi
  [ -z "$made_runtime" ] || rm -rf "$made_runtime"
}
trap finish EXIT
trap 'stop 2' INT
trap 'stop 15' TERM
trap hang_up HUP

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A virtual screen in a session of its own, out of the terminal's reach.
  screen_dir=$(mktemp -d)
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$screen_dir/display" >/dev/null 2>&1 &
  screen_pid=$!
  for _ in $(seq 100); do
    [ -s "$screen_dir/display" ] && break
    kill -0 "$screen_pid" 2>/dev/null || break
    sleep 0.1
  done
  display=$(tr -d '[:space:]' <"$screen_dir/display")
  rm -rf "$screen_dir"
  if [ -z "$display" ]; then
    echo "The virtual screen (Xvfb) did not start." >&2
    exit 1
  fi
  export DISPLAY=":$display"
  # Say so: the terminal would otherwise just wait with nothing to show.
  echo "No screen here: the program runs on a virtual screen (Xvfb, display $DISPLAY) that shows nothing. End it with Ctrl+C in this terminal."
fi

# In the background, so that the traps above run as soon as a signal comes,
# and in a session of its own: Ctrl+C or a closed terminal reaches only this
# script, which asks the program once (two requests would end it at once).
starting=1
setsid "$dest/velmora" &
program_pid=$!
starting=""
[ -z "$stop_pending" ] || kill -TERM "$program_pid" 2>/dev/null || true
status=0
while kill -0 "$program_pid" 2>/dev/null; do
  if [ -n "$hung_up" ] && [ -n "$screen_pid" ] && [ -z "$grace" ]; then
    # The terminal is gone, and nobody can answer a box on the virtual
    # screen: an end that still waits after a while is ended at once.
    sleep 10 &
    grace=$!
    while kill -0 "$program_pid" 2>/dev/null && kill -0 "$grace" 2>/dev/null; do
      wait -n "$program_pid" "$grace" 2>/dev/null || true
    done
    kill "$grace" 2>/dev/null || true
    wait "$grace" 2>/dev/null || true
    if kill -0 "$program_pid" 2>/dev/null; then
      kill -TERM "$program_pid" 2>/dev/null || true
    fi
  fi
  wait "$program_pid" && status=0 || status=$?
done
program_pid=""
exit "${stop_status:-$status}"
