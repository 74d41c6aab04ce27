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
finish() {
  # The program first, then its virtual screen: the other way round the
  # program would see its display vanish under it.
  if [ -n "$program_pid" ]; then
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$screen_pid" ]; then
    kill -TERM "$screen_pid" 2>/dev/null || true
    wait "$screen_pid" 2>/dev/null || true
  fi
  [ -z "$made_runtime" ] || rm -rf "$made_runtime"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A virtual screen in a session of its own, so that Ctrl+C in this
  # terminal reaches only this script, which ends the program before it.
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

# In the background, so that the traps above run as soon as a signal comes.
"$dest/velmora" &
program_pid=$!
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
