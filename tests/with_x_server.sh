#!/usr/bin/env bash
# Runs a command under its own virtual X server (1280x720, 24 bits). The server picks a free
# display number itself and reports it, so several of these can start at the same moment
# (xvfb-run -a can hand two of them the same number).
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 30 display <"$fifo" || { echo "with_x_server: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$display" "$@"
