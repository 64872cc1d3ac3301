#!/usr/bin/env python3
"""Writes the node tree of the lotto screen, assets/panels/LottoPanel.json: two groups of entry
slots that differ only in their names, prices and count are easier to keep in step from one place
than by hand. Standard library only; the same output every run. Run it after changing the layout
here and commit its output."""

from screen_nodes import (BUTTON, CARD, GOLD, INK, MINT, MUTED, ROOT, close_button, image, node, text, write)

# Entry slots per group: more than a player holds in one period of either draw.
SLOTS = 5


def pill(name, label, size, position, color, label_color=CARD, anchor=None):
    return node(name, size=size, position=position, anchor=anchor,
                components=[image(color=color, shape="roundedRect", radius=size[1] // 2), BUTTON],
                children=[node("Label", size=size, components=[text(label, 30, label_color, display=True)])])


def slot(index):
    x = (index - (SLOTS - 1) / 2) * 122
    return node(f"Slot{index}", size=[112, 150], position=[x, 0], children=[
        node("get", size=[112, 150], components=[image("sprites/lotto/panel-slot", raycastTarget=False)], children=[
            node("Icon", size=[44, 44], position=[-20, 18], components=[image("sprites/ticket", raycastTarget=False)]),
            node("Value", size=[60, 40], position=[22, 18], components=[text("0", 26, INK, display=True)]),
            node("Buy", size=[92, 46], position=[0, -40],
                 components=[image(color=MINT, shape="roundedRect", radius=23), BUTTON],
                 children=[node("Label", size=[92, 46], components=[text("BUY", 24, CARD, display=True)])]),
        ]),
        node("normal", size=[112, 150], active=False,
             components=[image("sprites/lotto/panel-ball", raycastTarget=False)], children=[
                 node("key", size=[104, 60], position=[0, 14], components=[
                     text("", 22, "#3b2a00", display=True, tabularDigits=True)]),
             ]),
    ])


def info_line(name, label, y, value="-"):
    return node(name, size=[600, 40], position=[0, y], children=[
        node("Label", size=[220, 40], position=[-190, 0], components=[text(label, 24, MUTED, alignment="middleLeft")]),
        node("Value", size=[360, 40], position=[110, 0], components=[
            text(value, 28, INK, display=True, alignment="middleRight", tabularDigits=True)]),
    ])


def group(name, title, y, accent):
    message = node("Message", size=[600, 40], position=[0, 40], children=[
        node("Label", size=[220, 40], position=[-190, 0], components=[text("WINNERS", 24, MUTED, alignment="middleLeft")]),
        node("WinnerCount", size=[360, 40], position=[110, 0], components=[
            text("0", 28, GOLD, display=True, alignment="middleRight")]),
    ])
    return node(name, size=[660, 430], position=[0, y],
                components=[image(color=CARD, shape="roundedRect", radius=36, raycastTarget=False)], children=[
                    node("Title", size=[600, 60], position=[0, 176], components=[text(title, 40, accent, display=True)]),
                    info_line("Time", "PERIOD", 128),
                    info_line("Draw", "DRAW IN", 84),
                    message,
                    node("Lottos", size=[620, 150], position=[0, -110],
                         children=[slot(i) for i in range(SLOTS)]),
                ])


def lotto_panel():
    spinner = node("juhua", size=[90, 90], components=[
        image(color=MUTED, shape="ring", thickness=10, raycastTarget=False)], children=[
        node("Dot", size=[22, 22], position=[0, 34], components=[image(color=GOLD, shape="circle", raycastTarget=False)])])
    help_text = ("Buy entries with tickets: each empty slot takes one entry and shows its number once "
                 "the service has issued it.\n\nThe daily draw runs every night at midnight (UTC); the "
                 "weekly draw at the end of the week.\n\nWinners are drawn among all entries. At your "
                 "next start after a draw, any win is shown and paid to the PayPal account or Amazon "
                 "address you enter.")
    return node("LottoPanel", stretch=True, components=[{"type": "LottoPanel"}], children=[
        node("Cloud", size=[720, 1280], components=[image("sprites/backdrop")]),
        node("Title", size=[500, 80], anchor=[0.5, 1], position=[0, -70], components=[
            text("LOTTO", 56, GOLD, display=True, outlineColor="#6b4a00", outlineWidth=3)]),
        node("HelpBtn", size=[80, 80], anchor=[0, 1], pivot=[0, 1], position=[20, -20],
             components=[image("sprites/button_round"), BUTTON],
             children=[node("Q", size=[60, 60], components=[text("?", 40, INK, display=True)])]),
        close_button(),
        node("Ticket", size=[240, 64], anchor=[0.5, 1], position=[0, -150],
             components=[image(color=CARD, shape="roundedRect", radius=32, raycastTarget=False)], children=[
                 node("Icon", size=[56, 56], position=[-84, 0], components=[image("sprites/ticket", raycastTarget=False)]),
                 node("Value", size=[150, 50], position=[24, 0], components=[
                     text("0", 32, MINT, display=True, tabularDigits=True)]),
             ]),
        node("Logined", stretch=True, children=[
            group("DailyLotto", "DAILY DRAW", 220, GOLD),
            group("WeekLotto", "WEEKLY DRAW", -240, MINT),
            pill("Winner", "WINNERS", [300, 90], [0, -530], GOLD),
        ]),
        # Over the two groups, so the first tap decides between the lotto and the login view.
        node("Check", size=[680, 900], position=[0, -10], components=[image(color=[0, 0, 0, 0]), BUTTON]),
        node("Login", size=[600, 520], position=[0, -20], active=False,
             components=[image("sprites/panel")], children=[
                 node("Title", size=[520, 70], position=[0, 170], components=[text("JOIN THE LOTTO", 44, GOLD, display=True)]),
                 node("Message", size=[500, 160], position=[0, 40], components=[
                     text("Log in with your social account to buy entries and receive your prizes.", 28, INK,
                          wrap=True)]),
                 pill("FBLogin", "LOG IN", [360, 96], [0, -95], "#4b7bff", INK),
                 pill("WebLogin", "LOG IN ON THE WEB", [360, 76], [0, -200], CARD, INK),
             ]),
        node("Loading", stretch=True, active=False, components=[image(color=[0.07, 0.06, 0.16, 0.55])],
             children=[spinner]),
        node("HelpMask", stretch=True, active=False, components=[image(color=[0, 0, 0, 0.6])]),
        node("Help", size=[600, 760], active=False, components=[image("sprites/panel")], children=[
            node("Title", size=[520, 70], position=[0, 300], components=[text("HOW IT WORKS", 44, GOLD, display=True)]),
            node("Message", size=[500, 500], position=[0, -20], components=[
                text(help_text, 26, INK, wrap=True, alignment="upperLeft")]),
            close_button(position=(-10, -10)),
        ]),
    ])


write(ROOT / "assets/panels/LottoPanel.json", lotto_panel())
