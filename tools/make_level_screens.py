#!/usr/bin/env python3
"""Writes the node trees of the zodiac level screens: assets/panels/LevelPanel.json,
assets/panels/ArcadeCardPanel.json, assets/panels/ArcadeBallPanel.json and the twelve card sets
assets/LevelCard/Arcade_0.json ... Arcade_11.json. Twelve near-identical entries and card sets are
easier to keep in step from one place than by hand. Standard library only; the same output every
run. Run it after changing a layout here and commit its output."""

import math

from screen_nodes import (BUTTON, CARD, GOLD, INK, MINT, MUTED, ROOT, VIOLET, close_button, image, node,
                          text, write)

NAMES = ["ARIES", "TAURUS", "GEMINI", "CANCER", "LEO", "VIRGO", "LIBRA", "SCORPIO", "SAGITTARIUS",
         "CAPRICORN", "AQUARIUS", "PISCES"]
# Cards per level; the game's "level" table decides how many are used, a set holds at least that.
CARDS = [1] + [2] * 11


def finger(name, position, anchor=None):
    return node(name, size=[66, 80], position=position, anchor=anchor, pivot=[0.31, 0.98], active=False,
                components=[image("sprites/finger", preserveAspect=True, raycastTarget=False),
                            {"type": "GuidePulse"}])


def sign(kind):
    return f"sprites/zodiac/sign_{kind:02d}"


# The level list: the ladder climbs from ARIES at the bottom to PISCES at the top.
ENTRY_HEIGHT = 150
CONTENT_HEIGHT = 200 + 12 * ENTRY_HEIGHT


def level_entry(level):
    return node(f"Level{level}", size=[600, 130], anchor=[0.5, 0], position=[0, 120 + level * ENTRY_HEIGHT],
                components=[image(color=CARD, shape="roundedRect", radius=30), BUTTON],
                children=[
                    node("Sign", size=[104, 104], position=[-232, 0], components=[image(sign(level), raycastTarget=False)]),
                    node("Index", size=[120, 40], position=[-110, 26], components=[
                        text(f"LEVEL {level + 1}", 22, MUTED, alignment="middleLeft")]),
                    node("Name", size=[300, 56], position=[-20, -14], components=[
                        text(NAMES[level], 38, INK, display=True, alignment="middleLeft")]),
                    node("Reward", size=[150, 40], position=[200, -30], components=[text("+ SPINS", 22, MINT)]),
                    node("Mask", stretch=True, components=[
                        image(color=[0.07, 0.06, 0.16, 0.6], shape="roundedRect", radius=30, raycastTarget=False)]),
                    node("Lock", size=[56, 64], position=[236, 8], components=[image("sprites/levels/lock", raycastTarget=False)]),
                    node("Going", size=[150, 44], position=[200, 24], components=[
                        image(color=GOLD, shape="roundedRect", radius=22, raycastTarget=False)], children=[
                        node("Label", size=[150, 44], components=[text("PLAYING", 24, CARD, display=True)])]),
                ])


def level_panel():
    top = node("Top", size=[120, 120], anchor=[1, 0], pivot=[1, 0], position=[-24, 24],
               components=[image(color=GOLD, shape="circle"), BUTTON],
               children=[node("Arrow", size=[56, 56], position=[0, 8], components=[
                   image(color=CARD, shape="glyph", glyph="\u25bc", raycastTarget=False)]),
                   node("Label", size=[120, 30], position=[0, -34], components=[text("NOW", 22, CARD, display=True)])])
    content = node("Content", size=[0, CONTENT_HEIGHT], anchor=None, pivot=[0.5, 1], components=None,
                   children=[node("Path", size=[12, 12 * ENTRY_HEIGHT], anchor=[0.5, 0], pivot=[0.5, 0],
                                  position=[-232, 120], components=[image(color=VIOLET, raycastTarget=False)])]
                   + [level_entry(level) for level in range(12)])
    content["transform"]["anchorMin"], content["transform"]["anchorMax"] = [0, 1], [1, 1]
    scroll = node("Scroll View", size=[660, 820], position=[0, -110],
                  components=[{"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport"}],
                  children=[node("Viewport", stretch=True,
                                 components=[image(color=[0, 0, 0, 0]), {"type": "RectMask"}],
                                 children=[content])])
    sun = node("sun", size=[640, 150], anchor=[0.5, 1], position=[0, -190],
               components=[image(color=VIOLET, shape="roundedRect", radius=40), BUTTON],
               children=[node("Ball", size=[120, 120], position=[-240, 0], components=[image("sprites/zodiac/sun", raycastTarget=False)]),
                         node("name", size=[440, 60], position=[60, 0], components=[text("THE ZODIAC", 44, GOLD, display=True)]),
                         node("message", size=[440, 110], position=[60, 0], active=False, components=[
                             text("Complete THE ZODIAC\nto claim $12000.00", 30, INK)])])
    return node("LevelPanel", stretch=True, components=[{"type": "LevelPanel"}], children=[
        node("Cloud", size=[720, 1280], components=[image("sprites/backdrop")]),
        node("Title", size=[500, 80], anchor=[0.5, 1], position=[0, -70], components=[
            text("ZODIAC LEVELS", 52, GOLD, display=True)]),
        sun,
        node("Level", stretch=True, children=[
            scroll,
            top,
            node("ArcadeBallBtn", size=[220, 90], anchor=[0, 0], pivot=[0, 0], position=[24, 34],
                 components=[image(color=MINT, shape="roundedRect", radius=45), BUTTON],
                 children=[node("Label", size=[220, 90], components=[text("MY BALLS", 32, CARD, display=True)])]),
        ]),
        close_button(),
        node("Mask", stretch=True, active=False, components=[image(color=[0, 0, 0, 0.6])]),
        node("GuideLevel", size=[600, 130], position=[0, -440], active=False,
             components=[image(color=[1, 0.79, 0.29, 0.25], shape="roundedRect", radius=30), BUTTON],
             children=[finger("Finger", [60, -10])] ),
    ])


def cost_item(name, x, sprite):
    return node(name, size=[170, 80], anchor=[0.5, 0], position=[x, 300],
                components=[image(color=CARD, shape="roundedRect", radius=40), BUTTON],
                children=[node("Icon", size=[64, 64], position=[-48, 0], components=[image(sprite, raycastTarget=False)]),
                          node("Value", size=[100, 60], position=[30, 0], components=[
                              text("0", 32, INK, display=True, richText=True)])])


def card_panel():
    return node("ArcadeCardPanel", size=[660, 1040], components=[{"type": "ArcadeCardPanel"}], children=[
        node("Board", stretch=True, components=[image("sprites/panel")]),
        node("Title", size=[560, 80], anchor=[0.5, 1], position=[0, -70], components=[text("ARIES", 52, GOLD, display=True)]),
        node("CardParent", size=[600, 420], position=[0, 110]),
        node("Price", size=[560, 40], anchor=[0.5, 0], position=[0, 370], components=[text("NEXT STEP", 24, MUTED)]),
        cost_item("CoinCost", -190, "sprites/coin_small"),
        cost_item("BallCost1", 0, sign(0)),
        cost_item("BallCost2", 190, "sprites/levels/any_ball"),
        node("Reward", size=[560, 80], anchor=[0.5, 0], position=[0, 300], active=False,
             components=[text("SPIN + 10", 44, MINT, display=True)]),
        node("Compose", size=[360, 110], anchor=[0.5, 0], position=[0, 150],
             components=[image(color=GOLD, shape="roundedRect", radius=55), BUTTON],
             children=[node("Label", size=[360, 110], components=[text("COMPOSE", 46, CARD, display=True)]),
                       finger("Finger", [120, -20])]),
        close_button(),
    ])


def ball_panel():
    kinds = []
    for kind in range(12):
        column, row = kind % 4, kind // 4
        kinds.append(node(str(kind), size=[140, 180], position=[-225 + 150 * column, 220 - 200 * row],
                          components=[image(color=CARD, shape="roundedRect", radius=24), BUTTON],
                          children=[node("Ball", size=[110, 110], position=[0, 20], components=[image(sign(kind), raycastTarget=False)]),
                                    node("Name", size=[140, 110], position=[0, 20], active=False, components=[
                                        text(NAMES[kind], 20 if len(NAMES[kind]) > 8 else 24, INK, display=True)]),
                                    node("Value", size=[140, 44], position=[0, -62], components=[
                                        text("0", 32, GOLD, display=True, tabularDigits=True)])]))
    return node("ArcadeBallPanel", size=[660, 1040], components=[{"type": "ArcadeBallPanel"}], children=[
        node("Board", stretch=True, components=[image("sprites/panel")]),
        node("Title", size=[560, 80], anchor=[0.5, 1], position=[0, -70], components=[
            text("ZODIAC BALLS", 52, GOLD, display=True)]),
        node("AllArcade", size=[600, 600], position=[0, 40], children=kinds),
        node("Sun", size=[300, 150], anchor=[0.5, 0], position=[0, 130],
             components=[image(color=VIOLET, shape="roundedRect", radius=30), BUTTON],
             children=[node("Ball", size=[110, 110], position=[-70, 0], components=[image("sprites/zodiac/sun", raycastTarget=False)]),
                       node("Name", size=[160, 110], position=[-70, 0], active=False, components=[text("SUN", 30, GOLD, display=True)]),
                       node("Value", size=[120, 60], position=[80, 0], components=[
                           text("0", 40, GOLD, display=True, tabularDigits=True)])]),
        close_button(),
    ])


def card_set(level):
    count = CARDS[level]
    xs = [0] if count == 1 else [-150 + 300 * i / (count - 1) for i in range(count)]
    cards, stars = [], []
    for i, x in enumerate(xs):
        cards.append(node(str(i), size=[200, 280], position=[x, -30], children=[
            node("bg", size=[200, 280], components=[image(f"sprites/levels/card_{level:02d}")], children=[
                node("Sign", size=[130, 130], position=[0, 20], components=[image(sign(level), raycastTarget=False)]),
                node("Name", size=[160, 34], position=[0, -102], components=[
                    text(NAMES[level], 22 if len(NAMES[level]) > 8 else 26, INK, display=True)])]),
            node("shadow", size=[200, 280], components=[
                image("sprites/levels/card_shadow", imageType="filled", fillMethod="vertical", fillOrigin="bottom")],
                 children=[node("Sign", size=[130, 130], position=[0, 20], components=[
                     image(sign(level), color="#5d5880", imageType="filled", fillMethod="vertical", fillOrigin="bottom",
                           raycastTarget=False)])]),
            node("back", size=[200, 280], components=[image("sprites/levels/card_back")]),
        ]))
        stars.append(node(str(i), size=[72, 72], position=[x, 150], active=False,
                          components=[image("sprites/levels/star"), {"type": "ArcadeCardStar"}],
                          children=[node("Shine", size=[140, 140], active=False, components=[
                              image("sprites/glow", color=[1, 0.85, 0.4, 1], raycastTarget=False)])]))
    return node(f"Arcade_{level}", size=[600, 420], children=[node("cards", stretch=True, children=cards),
                                                              node("stars", stretch=True, children=stars)])


write(ROOT / "assets/panels/LevelPanel.json", level_panel())
write(ROOT / "assets/panels/ArcadeCardPanel.json", card_panel())
write(ROOT / "assets/panels/ArcadeBallPanel.json", ball_panel())
for level in range(12):
    write(ROOT / f"assets/LevelCard/Arcade_{level}.json", card_set(level))
