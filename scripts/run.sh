#!/usr/bin/env bash
# Builds the program, lays out its folder under program/ with the delivered
# data folder 数据库 (creating only the table files that are missing) and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
extra=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  extra="xvfb xauth"   # no screen here: run on a virtual one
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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Say so: the terminal would otherwise just wait with nothing to show.
  exec xvfb-run -a sh -c 'echo "No screen here: the program runs on a virtual screen (Xvfb, display $DISPLAY) that shows nothing. End it with Ctrl+C in this terminal."; exec "$0"' "$dest/velmora"
fi
exec "$dest/velmora"
