#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "game/main/NewsRotation.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace lumbra {

// The always-visible frame around the slot machine: the coin, ticket and spin counters with their
// roll-ups and plus-amount pops, coin and ticket particles that fly to a counter, the settings
// button, the first reveal of the level and lotto buttons, the finger hints and the news banner.
class MainPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "MainPanel"; }
    GamePanel PanelType() const override { return GamePanel::MainPanel; }

    void InitMainPanel();
    void UpdatePlayerData();
    void ShowOrganic();
    void CheckLottoBtn();
    void CheckLevelBtn();
    void StartShowBanner();
    void ShowBanner();
    void ShowGuide(const std::string& name, bool showMask);
    void HideGuide(const std::string& name);
    void ChangeAssets(const std::string& name, std::int32_t start, std::int32_t value);
    void ShowAssetsAddEffect(const std::string& type, std::int32_t value);
    void ShowSpreadAssetsEffect(const std::string& type);

    static constexpr double kSpinHintReturn = 10;
    static constexpr double kNewsEvery = 60;
    static constexpr double kBannerFade = 0.5;
    static constexpr double kScrollSeconds = 10;
    static constexpr double kEffectSeconds = 0.8;
    static constexpr float kEffectRise = 20;
    // A fetch appends every message the service has, so a slow strip would fall ever further
    // behind; a message already waiting is not queued again, and the queue never grows past this
    // (NewsRotation decides who waits when it is full).
    static constexpr std::size_t kBannerQueueLimit = 12;

    std::string coinSprite = "Objects/coin";
    std::string ticketSprite = "Objects/ticket";
    bool isShowBanner = false;
    float bannerWidth = 0;
    engine::Color assetsEffectColor{};

  protected:
    void OnAwake() override;
    void InitEventListener() override;
    void OnDestroy() override;

  private:
    // False when the machine is running and the click does nothing.
    bool OpenUnlessSpinning(GamePanel panel);
    void FetchNews();
    void AddNews(const std::vector<std::string>& messages);
    void EndBannerMessage();

    engine::Text* coin = nullptr;
    engine::Text* ticket = nullptr;
    engine::Text* spin = nullptr;
    engine::GameObject* banner = nullptr;
    engine::Image* bannerBoard = nullptr;
    engine::Text* bannerText = nullptr;
    engine::GameObject* AssetsEffect = nullptr;
    engine::GameObject* guide = nullptr;
    float mBoardAlpha = 1;
    engine::Vec3 mCoinEffectPos{};
    engine::Vec3 mTicketEffectPos{};
    engine::InvokeId mSpinHint = 0;
    NewsRotation mNews{kBannerQueueLimit};
    // Answers to a fetch may arrive after the screen is gone; they check this first.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    // Made once: a callback this size would cost an allocation at every fetch.
    std::function<void(std::vector<std::string>)> mNewsArrived;
};

}  // namespace lumbra
