/*
 * Gathers compile-time numbers and strings under one name, with no state or code of its own.
 */
#pragma once

#include <string_view>

namespace Vrel {

// Static constexpr members are implicitly inline, so several sources can include this header
// without a separate definition. The views point at string literals, which live as long as the
// program.
struct GameConst {
    // 720 by 1280 is a 9:16 portrait shape. Its height over width is about 1.78, below the 1.97
    // that LumbraApp::PlatformCheck tests for.
    static constexpr int kUIWidth = 720;
    static constexpr int kUIHeight = 1280;
    static constexpr int kGameFrameRate = 60;
    static constexpr int kGameCmd = 25483;
    static constexpr int kBundleOffset = 43;
    static constexpr std::string_view kGoName = "[Nuvrel]";
    static constexpr std::string_view kAbExtension = "mn";
    static constexpr std::string_view kAbIndex = "index";
    static constexpr std::string_view kVersionName = "version_fi";
    static constexpr std::string_view kSLBottom = "Bottom";
    static constexpr std::string_view kSLMiddle = "Middle";
    static constexpr std::string_view kSLTop = "Top";
    static constexpr std::string_view kSLScreen = "Screen";
    static constexpr std::string_view kOSAndroid = "android";
    static constexpr std::string_view kOSiOS = "ios";
    static constexpr std::string_view kOSPc = "pc";
    static constexpr std::string_view kGameInstallCode = "game_install_code";
    static constexpr std::string_view kGameInstallDate = "game_last_install_code";
    static constexpr std::string_view kGameLastCode = "game_last_install_code";
    static constexpr std::string_view kGameCurrentCode = "game_current_install_code";
};

}  // namespace Vrel
