#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace lumbra {

// The one-line toast: shows a text for showTime seconds.
class GameTips : public engine::Behaviour {
  public:
    using engine::Behaviour::Behaviour;

    int showTime = 2;

    void Show(const std::string& text);
};

// Holds the toast, cloned from the template "Objects/MyCanvas" when the game starts.
class AnnexGame {
  public:
    static AnnexGame& Instance();

    // Creates the toast canvas in the world; its child "GameTip" starts hidden.
    void Create(engine::World& world);
    void Forget() { GameTip = nullptr; }
    void DoGameTip(const std::string& text);

    GameTips* GameTip = nullptr;
};

}  // namespace lumbra
