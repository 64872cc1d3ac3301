#!/usr/bin/env bash
# Renders the vector sources in art/svg/ into the PNG sprites the game draws (assets/sprites/, and
# the two particle pictures in assets/Objects/). Each SVG's size is its size on the 720 x 1280
# canvas; the PNG is twice that, so it stays crisp up to a 1440 x 2560 window. The large panels
# are the exception (see zoom_of): they are gradients and outlines, sharp at the canvas's own
# size, and at 2x each would hold 4-15 MB of texture (the game's resident memory went from 48 MB
# to 95 MB with every picture at 2x).
#
# The PNGs are committed like the generated audio, so building and running the game never needs
# the converter; only changing a picture does. Run this after editing an SVG and commit both.
# Needs rsvg-convert (Debian: apt-get install librsvg2-bin).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi

zoom_of() {  # SVG-NAME: how many PNG pixels per canvas unit
  case "$1" in
    backdrop) echo 0.5 ;;  # a soft full-screen glow: blur hides the low resolution
    machine | panel | reel_frame | reel_window | topbar) echo 1 ;;
    *) echo 2 ;;
  esac
}

render() {  # render SVG-NAME OUTPUT-PATH (under assets/)
  rsvg-convert --zoom "$(zoom_of "$1")" "$root/art/svg/$1.svg" -o "$root/assets/$2.png"
  echo "assets/$2.png"
}

# Sub-folders (art/svg/zodiac/...) render into the same sub-folders under assets/sprites/.
while IFS= read -r svg; do
  name="${svg#"$root/art/svg/"}"
  name="${name%.svg}"
  mkdir -p "$(dirname "$root/assets/sprites/$name")"
  render "$name" "sprites/$name"
done < <(find "$root/art/svg" -name '*.svg' | sort)
render coin_small Objects/coin
render ticket Objects/ticket
