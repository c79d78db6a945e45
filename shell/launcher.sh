#!/bin/sh
# Starts the installed game. The game finds its pictures and sounds beside
# its executable, so the launcher only hands over to it.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/quorvath/quorvath" "$@"
