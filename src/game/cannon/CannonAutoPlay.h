#pragma once

namespace engine {
class World;
}

namespace lumbra {

class CannonPanel;

// How the built-in player plays the cannon: it taps the gun, through the real pointer input, when
// a ball fired now would meet a plane on its way up, and otherwise waits; when the volley is
// nearly lost (a few seconds without a chance) it fires anyway. It declines the offer of more
// bullets and closes the result screen.
class CannonAutoPlay {
  public:
    // Seconds without a hit in sight after which the player fires all the same.
    static constexpr double kPatience = 3.0;

    // Whether a ball fired now would meet a flying plane: each lane's planes are moved on to the
    // moment the ball reaches the lane's height and checked against the ball's path.
    static bool ShotWouldHit(const CannonPanel& panel);

    // One frame of play; false when the cannon is not on screen.
    bool Step(engine::World& world);
    // The firing part of a frame, for a panel that plays without the rest of the game.
    void Fire(engine::World& world, CannonPanel& panel);

    int Taps() const { return mTaps; }
    // Games played to the result screen and closed there.
    int Games() const { return mGames; }

  private:
    double mWaitingSince = -1;
    int mTaps = 0;
    int mGames = 0;
};

}  // namespace lumbra
