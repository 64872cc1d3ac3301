#!/usr/bin/env bash
# tools/make_art.sh [--atlas]: renders the vector sources in art/svg/ into the pictures the game
# draws: a PNG each (assets/sprites/NAME.png) and the two particle pictures in assets/Objects/.
# With --atlas the small ones are packed into atlas pages instead (assets/sprites/atlas_<i>.png,
# indexed by assets/sprites/atlas.json). The scene names each as "sprites/NAME" either way. The
# committed art is the loose PNGs: measured, the atlas started no faster (its pictures are all on
# the main screen, decoded behind the loading screen) and held 1.4 MB more (docs/art.md). Each SVG's size is its size on
# the 720 x 1280 canvas; the PNG is twice that, so it stays crisp up to a 1440 x 2560 window. The
# large panels are the exception (see zoom_of): they are gradients and outlines, sharp at the
# canvas's own size, and at 2x each would hold 4-15 MB of texture (the game's resident memory
# went from 48 MB to 95 MB with every picture at 2x).
#
# With --atlas, a picture at most `small` pixels a side goes into the atlas, so a new SVG needs
# no edit here.
# The pictures are committed like the generated audio, so building and running the game never
# needs the converter; only changing a picture does. Run this after editing an SVG and commit
# the results. Needs rsvg-convert (Debian: apt-get install librsvg2-bin); --atlas also builds the
# packer (lumbra-atlas) in build/, or runs $LUMBRA_ATLAS.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pack=0
case "${1:-}" in
  --atlas) pack=1 ;;
  "") ;;
  *)
    echo "usage: tools/make_art.sh [--atlas]" >&2
    exit 2
    ;;
esac
if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
atlas="${LUMBRA_ATLAS:-}"
if ((pack)) && [[ -z "$atlas" ]]; then
  "$root/scripts/build" "$root/build" --target lumbra-atlas >/dev/null
  atlas="$root/build/src/app/lumbra-atlas"
fi

small=256       # pixels a side: small enough to share a page
page_width=1024 # pixels

zoom_of() {  # SVG-NAME: how many PNG pixels per canvas unit
  case "$1" in
    backdrop) echo 0.5 ;;  # a soft full-screen glow: blur hides the low resolution
    machine | panel | reel_frame | reel_window | topbar | toast | news_banner | wheel/disc_* | wheel/rim) echo 1 ;;
    *) echo 2 ;;
  esac
}

png_side() {  # PNG-FILE: the larger of its width and height
  local -a size
  read -r -a size < <(od -An -tu1 -j16 -N8 "$1")
  local width=$(((size[0] << 24) | (size[1] << 16) | (size[2] << 8) | size[3]))
  local height=$(((size[4] << 24) | (size[5] << 16) | (size[6] << 8) | size[7]))
  echo $((width > height ? width : height))
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

packed=()
mkdir -p "$root/assets/sprites"
rm -f "$root"/assets/sprites/atlas_*.png "$root/assets/sprites/atlas.json"
# Sub-folders (one per screen) keep their place: art/svg/boxes/card.svg -> sprites/boxes/card.
# Only the top folder's pictures are packed; a screen's own folder stays loose.
while IFS= read -r svg; do
  name="${svg#"$root/art/svg/"}"
  name="${name%.svg}"
  mkdir -p "$(dirname "$work/$name")" "$(dirname "$root/assets/sprites/$name")"
  rsvg-convert --zoom "$(zoom_of "$name")" "$svg" -o "$work/$name.png"
  if ((pack)) && [[ "$name" != */* ]] && (($(png_side "$work/$name.png") <= small)); then
    packed+=("$work/$name.png")
    rm -f "$root/assets/sprites/$name.png"
  else
    mv "$work/$name.png" "$root/assets/sprites/$name.png"
    echo "assets/sprites/$name.png"
  fi
done < <(find "$root/art/svg" -name '*.svg' | sort)
if ((${#packed[@]} > 0)); then
  "$atlas" "$root/assets/sprites" atlas "$page_width" "${packed[@]}"
  echo "assets/sprites/atlas.json (${#packed[@]} pictures)"
fi
rsvg-convert --zoom 2 "$root/art/svg/coin_small.svg" -o "$root/assets/Objects/coin.png"
rsvg-convert --zoom 2 "$root/art/svg/ticket.svg" -o "$root/assets/Objects/ticket.png"
echo "assets/Objects/coin.png"
echo "assets/Objects/ticket.png"
