#!/usr/bin/env python3
"""Writes the lotto prize screens' templates: assets/panels/{WinPanel,AddressPanel,FilurePanel,
WinnerPanel,LottoRewardPanel}.json and the winner row assets/Objects/Winner.json. Run it after
changing a layout here and commit the results."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
# What the payout panel keeps of a typed account (TypedAccount): the field takes no more.
ACCOUNT_LIMIT = 320
GOLD, INK, CREAM, MINT = "#ffc94a", "#2b2b3a", "#fff6df", "#3ee0b0"


def node(name, pos=(0, 0), size=(100, 100), components=(), children=(), active=True, anchors=None):
    transform = {"position": list(pos), "size": list(size)}
    if anchors:
        transform["anchorMin"], transform["anchorMax"] = anchors
    result = {"name": name, "transform": transform, "components": list(components)}
    if not active:
        result["active"] = False
    if children:
        result["children"] = list(children)
    return result


def text(name, value, pos, size, font_size, color=CREAM, display=False, active=True, **extra):
    component = {"type": "Text", "text": value, "fontSize": font_size, "color": color, "raycastTarget": False}
    if display:
        component["font"] = "display"
    component.update(extra)
    return node(name, pos, size, [component], active=active)


def button(name, label, pos, size=(360, 96), color=MINT, label_color=INK, active=True):
    return node(name, pos, size,
                [{"type": "Image", "color": color, "shape": "roundedRect", "radius": size[1] // 2},
                 {"type": "Button"}],
                [text("Label", label, (0, 0), (size[0] - 20, size[1] - 12), 36, label_color, display=True)],
                active=active)


def close(pos=(255, 330)):
    # The same close mark as every other screen's: the red button carries a white cross.
    cross = node("X", size=(42, 42), components=[
        {"type": "Image", "color": "#ffffff", "shape": "glyph", "glyph": "\u2715", "raycastTarget": False}])
    return node("Close", pos, (84, 84), [{"type": "Image", "sprite": "sprites/button_close"}, {"type": "Button"}],
                [cross])


def screen(name, board_size, children):
    return {"name": name, "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
            "components": [{"type": name}],
            "children": [node("Board", (0, 0), board_size, [{"type": "Image", "sprite": "sprites/panel"}],
                              children)]}


def burst(name="Background"):
    return node(name, (0, 170), (320, 320),
                [{"type": "Image", "sprite": "sprites/lotto/win-burst", "raycastTarget": False},
                 {"type": "SkeletonAnimation", "animations": {"start": 0.8, "breath": 1.6}}])


def payout_group(name, title, with_input, placeholder):
    children = [text("Value", "0.00", (0, 80), (520, 80), 64, GOLD, display=True, tabularDigits=True),
                text("Title", title, (0, 0), (520, 50), 28, CREAM)]
    if with_input:
        children.append(node("InputField", (0, -70), (500, 80),
                             [{"type": "Image", "color": "#ffffff", "shape": "roundedRect", "radius": 18},
                              {"type": "InputField", "placeholder": placeholder,
                               "characterLimit": ACCOUNT_LIMIT}],
                             [text("Text", "", (0, 0), (470, 70), 28, INK, richText=False,
                                   alignment="middleLeft", overflow="ellipsis")]))
    return node(name, (0, 60), (540, 240), children=children, active=False)


def win_panel():
    return screen("WinPanel", (600, 800), [
        text("Title", "YOU WON!", (0, 320), (520, 80), 56, GOLD, display=True, outlineColor="#6b4a00"),
        burst(),
        node("PP", (0, -20), (520, 80), active=False,
             children=[text("Value", "$0.00", (0, 0), (520, 80), 64, GOLD, display=True, tabularDigits=True)]),
        node("AMA", (0, -20), (520, 80), active=False,
             children=[text("Value", "$0.00", (0, 0), (520, 80), 64, GOLD, display=True, tabularDigits=True)]),
        text("Time", "", (0, -90), (520, 44), 28, CREAM, active=False),
        text("Message", "Tell us where to send your prize.", (0, -150), (520, 60), 26, CREAM, active=False,
             wrap=True),
        button("CashOut", "CASH OUT", (0, -250), active=False),
        node("Later", (0, -335), (240, 56), [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "Button"}],
             [text("Label", "Later", (0, 0), (220, 50), 28, CREAM)], active=False),
    ])


def address_panel():
    return screen("AddressPanel", (600, 780), [
        text("Title", "PAYOUT", (0, 320), (520, 80), 52, GOLD, display=True),
        close(),
        payout_group("PP", "will be paid to your PayPal account:", True, "name@example.com"),
        payout_group("AMA", "comes as an Amazon gift card to:", True, "name@example.com"),
        text("Message", "", (0, -150), (540, 110), 24, "#ffb4a8", active=False, wrap=True),
        button("Confirm", "CONFIRM", (0, -280)),
    ])


def filure_panel():
    return screen("FilurePanel", (600, 640), [
        text("Title", "NO WIN THIS TIME", (0, 250), (540, 70), 44, GOLD, display=True),
        node("Background", (0, 40), (260, 260),
             [{"type": "Image", "sprite": "sprites/ticket", "raycastTarget": False},
              {"type": "SkeletonAnimation", "animations": {"start": 0.8, "breath": 1.6}}]),
        text("Message", "Your numbers did not come up. Try again in the next draw!", (0, -140), (520, 90), 28,
             CREAM, wrap=True),
        close((255, 260)),
    ])


def winner_panel():
    return screen("WinnerPanel", (640, 1040), [
        text("Title", "WINNERS", (0, 450), (520, 80), 52, GOLD, display=True),
        close((275, 450)),
        node("ScrollView", (0, -60), (580, 860), [{"type": "ScrollRect", "content": "Viewport/Content",
                                                   "viewport": "Viewport"}], [
            node("Viewport", (0, 0), (0, 0), [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "RectMask"}], [
                {"name": "Content", "transform": {"pivot": [0.5, 1], "size": [0, 0], "anchorMin": [0, 1],
                                                  "anchorMax": [1, 1]}}],
                 anchors=([0, 0], [1, 1]))]),
        node("Loading", (0, -60), (580, 860), [{"type": "Image", "color": "#000000", "alpha": 0.35}],
             [node("juhua", (0, 0), (96, 96), [{"type": "Image", "color": GOLD, "shape": "ring", "thickness": 10}])],
             active=False),
    ])


def lotto_reward_panel():
    def group(name, y):
        return node(name, (0, y), (540, 180), children=[
            text("Value", "your key : ", (0, 50), (520, 44), 28, CREAM),
            text("RewardValue", "Waiting for the lottery", (0, 0), (520, 44), 28, CREAM),
            text("Result", "", (0, -50), (520, 44), 32, GOLD, display=True, active=False)])
    return screen("LottoRewardPanel", (600, 780), [
        text("Title", "LOTTO KEYS", (0, 320), (520, 80), 52, GOLD, display=True),
        close(),
        group("DailyLotto", 160), group("WeekLotto", -40), group("MonthLotto", -240),
    ])


def winner_row():
    return {"name": "Winner", "transform": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "size": [560, 120]},
            "components": [{"type": "Image", "color": "#ffffff", "alpha": 0.1, "shape": "roundedRect",
                            "radius": 24}],
            "children": [
                node("Icon", (-215, 0), (96, 96), [{"type": "Image", "sprite": "sprites/lotto/win-avatar",
                                                    "preserveAspect": True}, {"type": "AvatarIcon"}]),
                text("Name", "", (-10, 0), (280, 60), 32, CREAM, richText=False, alignment="middleLeft"),
                text("Value", "$0.00", (190, 0), (160, 60), 34, GOLD, display=True, tabularDigits=True,
                     alignment="middleRight")]}


def write(path, data):
    (ROOT / path).write_text(json.dumps(data, indent=1) + "\n")


write("assets/panels/WinPanel.json", win_panel())
write("assets/panels/AddressPanel.json", address_panel())
write("assets/panels/FilurePanel.json", filure_panel())
write("assets/panels/WinnerPanel.json", winner_panel())
write("assets/panels/LottoRewardPanel.json", lotto_reward_panel())
write("assets/Objects/Winner.json", winner_row())
