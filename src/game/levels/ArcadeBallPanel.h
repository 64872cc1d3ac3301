#pragma once

#include <string>

#include "game/ui/UIPanelBase.h"

namespace lumbra {

// The zodiac balls the player holds, one tile per kind and one for the sun; tapping a tile swaps
// its ball for the kind's name and back.
class ArcadeBallPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "ArcadeBallPanel"; }
    GamePanel PanelType() const override { return GamePanel::ArcadeBallPanel; }
    bool PlayShowEffect() const override { return true; }

    using UIPanelBase::Show;
    void Show() override;

  protected:
    void InitEventListener() override;

  private:
    void ShowTile(engine::GameObject* tile, const std::string& sprite, std::int32_t count);
    static void Toggle(engine::GameObject* tile);
};

}  // namespace lumbra
