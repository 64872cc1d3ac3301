/*
 * Shows how many balls the player holds of each kind and lets a tap flip a tile. InitEventListener
 * hooks up the taps, while Show reads the counts from GameData and puts the tiles back to their
 * ball side. Toggle works on the tile's own children, so the flipped state lives in those objects
 * and not in the panel.
 */
#include "game/levels/ArcadeBallPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/levels/ConstGameData.h"

namespace lumbra {
namespace {

engine::GameObject* Tile(engine::GameObject* all, int kind) {
    // The kind is the child's position, so the order of tiles under AllArcade must follow the kind
    // numbers; a kind past the last child gives null.
    if (all == nullptr || kind >= static_cast<int>(all->Children().size())) {
        return nullptr;
    }
    return all->Children()[static_cast<std::size_t>(kind)].get();
}

}  // namespace

void ArcadeBallPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    engine::GameObject* all = Part("AllArcade");
    for (int kind = 0; kind < GameData::kArcadeKinds; ++kind) {
        if (engine::GameObject* tile = Tile(all, kind)) {
            SetEventListener(tile, [tile] { Toggle(tile); });
        }
    }
    if (engine::GameObject* sun = Part("Sun")) {
        SetEventListener(sun, [sun] { Toggle(sun); });
    }
    SetEventListener(Part("Close"), [this] { HidePanel(); });
}

void ArcadeBallPanel::Show() {
    UIPanelBase::Show();
    const GameData& data = GameData::Instance();
    engine::GameObject* all = Part("AllArcade");
    for (int kind = 0; kind < GameData::kArcadeKinds; ++kind) {
        const auto held = data.ArcadeBallDic.find(kind);
        // A kind with no entry counts as 0.
        ShowTile(Tile(all, kind), ConstGameData::ArcadeSymbol(kind),
                 held == data.ArcadeBallDic.end() ? 0 : held->second);
    }
    // The empty sprite name leaves the sun's own picture in place.
    ShowTile(Part("Sun"), {}, data.SpecialBall.Value);
}

void ArcadeBallPanel::ShowTile(engine::GameObject* tile, const std::string& sprite, std::int32_t count) {
    if (tile == nullptr) {
        return;
    }
    if (engine::GameObject* ball = tile->Find("Ball")) {
        ball->SetActive(true);
        auto* image = ball->GetComponent<engine::Image>();
        if (image != nullptr && !sprite.empty()) {
            image->SetSprite(sprite);
        }
    }
    if (engine::GameObject* name = tile->Find("Name")) {
        name->SetActive(false);
    }
    engine::GameObject* value = tile->Find("Value");
    if (auto* text = value != nullptr ? value->GetComponent<engine::Text>() : nullptr) {
        text->SetText(std::to_string(count));
    }
}

// Each child flips on its own; they alternate because ShowTile starts with the ball on and the
// name off.
void ArcadeBallPanel::Toggle(engine::GameObject* tile) {
    engine::GameObject* ball = tile->Find("Ball");
    engine::GameObject* name = tile->Find("Name");
    if (ball != nullptr) {
        ball->SetActive(!ball->ActiveSelf());
    }
    if (name != nullptr) {
        name->SetActive(!name->ActiveSelf());
    }
}

}  // namespace lumbra
