#!/usr/bin/env bash
# Runs the accessibility bus test on a virtual display and a private session bus, with
# the system's Python (its GObject bindings reach the bus client library).
# Argument: the staged program folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=
for candidate in /usr/bin/python3 "$(command -v python3 || true)"; do
    if [[ -x "$candidate" ]] &&
        "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [[ -z "$python" ]]; then
    echo "no Python with the accessibility bus client (scripts/setup installs python3-gi and gir1.2-atspi-2.0)"
    exit 1
fi
exec xvfb-run -a dbus-run-session -- "$python" "$here/accessibility_bus_test.py" "$1"
