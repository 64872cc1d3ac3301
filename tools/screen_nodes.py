"""What the screen-writing tools share: the palette of docs/art.md and builders for the engine's
node trees (nodes, images, texts, the close button) and for writing a tree as the committed JSON."""

import json
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
INK, MUTED, GOLD, CARD, VIOLET, NIGHT, MINT, CORAL = ("#f4f1ff", "#a99ee0", "#ffc94a", "#221d45", "#3a3170",
                                                     "#12102a", "#3ee0b0", "#ff6b6b")
BUTTON = {"type": "Button"}


def node(name, size=None, position=None, anchor=None, pivot=None, components=None, children=None, active=None,
         stretch=False):
    transform = {}
    if stretch:
        transform["anchorMin"], transform["anchorMax"] = [0, 0], [1, 1]
    if anchor is not None:
        transform["anchorMin"], transform["anchorMax"] = list(anchor), list(anchor)
    if pivot is not None:
        transform["pivot"] = list(pivot)
    if position is not None:
        transform["position"] = list(position)
    if size is not None:
        transform["size"] = list(size)
    out = {"name": name}
    if active is not None:
        out["active"] = active
    if transform:
        out["transform"] = transform
    if components:
        out["components"] = components
    if children:
        out["children"] = children
    return out


def image(sprite=None, color=None, **extra):
    out = {"type": "Image"}
    if sprite:
        out["sprite"] = sprite
    if color is not None:
        out["color"] = color
    out.update(extra)
    return out


def text(value, size, color=INK, display=False, **extra):
    out = {"type": "Text", "text": value, "fontSize": size, "color": color, "raycastTarget": False}
    if display:
        out["font"] = "display"
    out.update(extra)
    return out


def close_button(name="Close", position=(-20, -20)):
    return node(name, size=[80, 80], position=list(position), anchor=[1, 1], pivot=[1, 1],
                components=[image("sprites/button_close"), BUTTON],
                children=[node("X", size=[40, 40], components=[
                    image(color="#ffffff", shape="glyph", glyph="\u2715", raycastTarget=False)])])


def write(path, tree):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(tree, indent=1, ensure_ascii=False) + "\n")
    print(path.relative_to(ROOT))
