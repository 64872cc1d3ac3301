/*
 * Supplies the made-up rivals of a draw: a fixed list of names, and small avatars painted pixel by
 * pixel. LotteryStore picks an index below Count and stores the name with "avatar:" and that
 * index, from which AvatarPng can paint the picture again. No state is kept between calls.
 */
#include "server/lottery/SimulatedPlayers.h"

#include <array>
#include <functional>

#include "engine/ui/ImageCodec.h"

namespace lumbra::server {
namespace {

// Changing the number of names changes Count, and with it which players a given seed draws.
const std::array<std::string, 24> kSimulatedPlayerNames = {
    "Amelia Hart",  "Noah Brooks",   "Olivia Reyes",  "Liam Carter", "Ava Jensen",    "Mason Clarke",
    "Sofia Marin",  "Lucas Bennett", "Mia Duarte",    "Ethan Novak", "Isla Fraser",   "Leo Martins",
    "Chloe Varga",  "Owen Mercer",   "Zoe Lindqvist", "Ryan Osei",   "Lily Moreau",   "Jack Tanaka",
    "Grace Okafor", "Finn Larsen",   "Ruby Castillo", "Theo Nguyen", "Nora Kowalski", "Sam Delgado",
};

struct SimulatedPlayersColour {
    std::uint8_t r, g, b;
};

// Soft backgrounds and stronger faces from one palette, paired by index.
const std::array<SimulatedPlayersColour, 8> kSimulatedPlayersBackgrounds = {{
    {255, 214, 102},
    {129, 212, 250},
    {165, 214, 167},
    {244, 143, 177},
    {206, 147, 216},
    {255, 171, 145},
    {128, 203, 196},
    {197, 202, 233},
}};
const std::array<SimulatedPlayersColour, 5> kSimulatedPlayersFaces = {{
    {141, 85, 36},
    {198, 134, 66},
    {224, 172, 105},
    {241, 194, 125},
    {255, 219, 172},
}};

}  // namespace

std::size_t SimulatedPlayers::Count() {
    return kSimulatedPlayerNames.size();
}

const std::string& SimulatedPlayers::Name(std::size_t index) {
    return kSimulatedPlayerNames[index % kSimulatedPlayerNames.size()];
}

std::vector<std::uint8_t> SimulatedPlayers::AvatarPng(std::size_t index) {
    constexpr int kSize = 64;
    const SimulatedPlayersColour back =
        kSimulatedPlayersBackgrounds[index % kSimulatedPlayersBackgrounds.size()];
    // Three neighbouring indexes share a face colour while the background changes with each.
    // Backgrounds repeat every 8 and faces every 15, so the whole picture repeats every 120.
    const SimulatedPlayersColour face = kSimulatedPlayersFaces[(index / 3) % kSimulatedPlayersFaces.size()];
    engine::PixelImage image = engine::PixelImage::Blank(kSize, kSize, engine::PixelFormat::RGBA32);
    const auto inside = [](int x, int y, double cx, double cy, double radius) {
        // Measures from the centre of the pixel, hence the added half.
        const double dx = x + 0.5 - cx;
        const double dy = y + 0.5 - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            SimulatedPlayersColour colour = back;
            std::uint8_t alpha = 255;
            // Tested first so that the badge's edge also cuts off the shoulders. Their circle
            // reaches up to y = 40, but starting at row 44 leaves a gap below the head, which ends
            // at 39.
            if (!inside(x, y, 32, 32, 32)) {
                alpha = 0;  // a round badge
            } else if (inside(x, y, 32, 26, 13) || (y >= 44 && inside(x, y, 32, 64, 24))) {
                colour = face;  // head and shoulders
            }
            std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = alpha;
        }
    }
    std::string error;
    return engine::EncodePng(image, error);
}

std::size_t SimulatedPlayers::AvatarOfAccount(const std::string& accountId) {
    // Gives 0 to 999, which AvatarPng wraps onto its palettes. The standard promises equal
    // std::hash results only within one run of the program.
    return std::hash<std::string>{}(accountId) % 1000;
}

}  // namespace lumbra::server
