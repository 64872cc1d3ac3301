/*
 * Declares the offer of more spins: AdOfferPanel runs the screen, and this class supplies its
 * text, placement name and reward. Declining has no further effect, as OnDeclined keeps its empty
 * default.
 */
#pragma once

#include "game/ads/AdOfferPanel.h"

namespace lumbra {

// Out of spins: GameConfig.RecoverCount spins for a watched video.
class MoreSpinPanel : public AdOfferPanel {
  public:
    static constexpr const char* videoPlacement = "recover_spin";

    using AdOfferPanel::AdOfferPanel;

    std::string PanelName() const override { return "MoreSpinPanel"; }
    GamePanel PanelType() const override { return GamePanel::MoreSpinPanel; }

  protected:
    std::string VideoPlacement() const override { return videoPlacement; }
    std::string OfferMessage() const override;
    void OnVideoWatched() override;
};

}  // namespace lumbra
