#pragma once

#include <array>
#include <string_view>

namespace Vrel {

enum class UViewLayer { Bottom = 100, Middle = 200, Top = 300, Screen = 400 };

enum class ULifeState {
    None = 1,
    Loading = 2,
    Loaded = 3,
    Instatiated = 4,
    Showing = 5,
    Showed = 6,
    Hiding = 7,
    Hided = 8,
    Closing = 9,
};

enum class URequestState { None = 0, PreLoad = 1, Load = 2, Show = 3, Hide = 4, Close = 5, Dispose = 6 };

// What each layer is drawn with. The engine draws in sibling order, so the layer nodes are made
// bottom first and `depth` is kept as the node's local z for anything that reads it.
struct ULayerInfo {
    UViewLayer layer;
    int baseOrder;
    std::string_view nodeName;
    float depth;
};

inline constexpr std::array<ULayerInfo, 4> kLayers{{
    {UViewLayer::Bottom, 100, "LBottom", 13000},
    {UViewLayer::Middle, 300, "LMiddle", 10000},
    {UViewLayer::Top, 500, "LTop", 7000},
    {UViewLayer::Screen, 700, "LScreen", 4000},
}};

constexpr std::size_t LayerIndex(UViewLayer pLayer) {
    switch (pLayer) {
        case UViewLayer::Bottom:
            return 0;
        case UViewLayer::Middle:
            return 1;
        case UViewLayer::Top:
            return 2;
        case UViewLayer::Screen:
            return 3;
    }
    return 1;
}

constexpr const ULayerInfo& LayerInfo(UViewLayer pLayer) {
    return kLayers[LayerIndex(pLayer)];
}

}  // namespace Vrel
