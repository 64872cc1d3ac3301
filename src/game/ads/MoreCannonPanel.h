#pragma once

#include "game/ads/AdOfferPanel.h"

namespace lumbra {

// Out of cannonballs after the first volley: GameConfig.ADCannonCount more for a watched video.
// Either way the cannon game is told, so it goes on or ends.
class MoreCannonPanel : public AdOfferPanel {
  public:
    static constexpr const char* videoPlacement = "bullet";

    using AdOfferPanel::AdOfferPanel;

    std::string PanelName() const override { return "MoreCannonPanel"; }
    GamePanel PanelType() const override { return GamePanel::MoreCannonPanel; }

  protected:
    std::string VideoPlacement() const override { return videoPlacement; }
    std::string OfferMessage() const override;
    void OnVideoWatched() override;
    void OnDeclined() override;
};

}  // namespace lumbra
