#!/usr/bin/env bash
# Refreshes the screenshots in docs/screens/: runs the windowed game tests (a real window on a
# virtual display, software renderer, 450 x 800) and copies the pictures they took and checked.
# Usage: tools/refresh_screens.sh [BUILD_DIR]   (default: build; configured by ./scripts/build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target game_windowed_tests
rm -rf "$build/screenshots"
LUMBRA_WINDOWED=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  "$build/tests/game/windowed/game_windowed_tests"

mkdir -p "$root/docs/screens"
for shot in game-main game-loading slots-during slots-after slots-win slots-no-spins ads-more-spins main-hint \
  main-news settings boxes-floating boxes-opened boxes-revealed wheel-spin wheel-ring wheel-prize \
  cannon-during ads-more-bullets cannon-result levels-list levels-cards levels-balls lotto-numbers lotto-login lotto-win lotto-payout lotto-winners; do
  cp "$build/screenshots/$shot.png" "$root/docs/screens/$shot.png"
  echo "docs/screens/$shot.png"
done

# An advert of the ad network's stand-in as it plays: the real program under the built-in player,
# run in real time until the first advert (seed 9: out of spins, the cannon's offer of more bullets).
timeout 600 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$build/src/app/lumbra" --autoplay --seed 9 \
  --data-dir "$(mktemp -d)" --screenshot-delay 345 --screenshot "$root/docs/screens/advert.png"
echo "docs/screens/advert.png"

# The operator console's pages, taken by its browser tests in headless Chromium.
cmake --build "$build" --target lumbra-server --target lumbra --target lumbra-sim
LUMBRA_CONSOLE_SCREENS="$root/docs/screens" "$root/tests/console/run_console_browser_tests.sh" "$root" "$build"
ls "$root"/docs/screens/console-*.png
