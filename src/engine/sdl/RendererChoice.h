#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// True when the kernel offers a graphics device a GL driver could draw on: a DRM node
// (/dev/dri/card*, /dev/dri/renderD*) or NVIDIA's own (/dev/nvidia0...).
bool HasGraphicsDevice(const std::filesystem::path& dev = "/dev");

// True when a GL_RENDERER string names one of Mesa's CPU rasterisers (llvmpipe, softpipe, swrast):
// OpenGL then draws on the processor, slower than SDL's own software renderer and with a much
// larger resident footprint.
bool IsCpuRasteriser(std::string_view glRenderer);

}  // namespace engine
