#!/usr/bin/env bash
# Renders the vector sources in art/svg/ into the PNG sprites the game draws (assets/sprites/, and
# the two particle pictures in assets/Objects/). Each SVG's size is its size on the 720 x 1280
# canvas; the PNG is twice that, so it stays crisp up to a 1440 x 2560 window.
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

render() {  # render SVG-NAME OUTPUT-PATH (under assets/)
  rsvg-convert --zoom 2 "$root/art/svg/$1.svg" -o "$root/assets/$2.png"
  echo "assets/$2.png"
}

mkdir -p "$root/assets/sprites"
for svg in "$root"/art/svg/*.svg; do
  name="$(basename "$svg" .svg)"
  render "$name" "sprites/$name"
done
render coin_small Objects/coin
render ticket Objects/ticket
