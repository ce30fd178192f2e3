#!/usr/bin/env bash
# Makes every screenshot of the User's Guide (docs/guide/*.png) and the README's
# picture (docs/screenshot.png) from the program itself: under a virtual X server
# (Xvfb, a 1366 x 768 laptop screen), bench/screenshot_simulated_wall.cpp walks the
# README's road on the simulated wall of `./scripts/run.sh --simulated` and saves
# each scene on the way. Run it again after changing a window or a dialog the
# guide shows, then rebuild: the guide's typesetter accepts only the pictures this
# script makes, and a test compares the guide's pictures with the program's list.
#   ./scripts/make-guide-screenshots.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSALINE_BUILD_DIR:-$ROOT/build}"
JOBS="${TESSALINE_JOBS:-$(nproc)}"
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --parallel "$JOBS" \
    --target screenshot_simulated_wall tessaline-simulated-wall sim_i1d3sdk >/dev/null
# shellcheck source=scripts/simulated-wall.sh
source "$ROOT/scripts/simulated-wall.sh"
start_simulated_wall "$BUILD" >/dev/null
# Inside the wall's folder, which is removed with the wall on every way out.
SHOTS="$SIMULATED_WALL_DIR/shots"
# The waits at a tenth, so that the road takes a minute or two.
xvfb-run -a -s "-screen 0 1366x768x24" \
    env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 TESSALINE_TIME_SCALE=0.1 \
    "$BUILD/bench/screenshot_simulated_wall" "$SHOTS" >/dev/null
# Only a whole set replaces the pictures; a guide screenshot the program no longer
# makes is removed.
mapfile -t scenes < <("$BUILD/bench/screenshot_simulated_wall" --list)
for old in "$ROOT"/docs/guide/*.png; do
    [ -e "$old" ] || continue
    case " ${scenes[*]} " in *" guide/$(basename "$old") "*) ;; *) rm -v "$old" ;; esac
done
for scene in "${scenes[@]}"; do
    mkdir -p "$(dirname "$ROOT/docs/$scene")"
    cp "$SHOTS/$scene" "$ROOT/docs/$scene"
    echo "docs/$scene"
done
