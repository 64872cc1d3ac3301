/*
 * Checks two questions behind the choice of renderer: whether an OpenGL renderer string names a
 * CPU rasteriser, and whether a device folder holds a graphics device, with temporary folders
 * standing in for the real one.
 */
#include <gtest/gtest.h>

#include "engine/sdl/RendererChoice.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"

namespace engine {
namespace {

TEST(RendererChoice, MesasCpuRasterisersAreToldFromHardware) {
    const struct {
        const char* glRenderer;
        bool cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},  // not OpenGL: the renderer stands
    };
    // The AMD row contains "LLVM" just as the llvmpipe row does, so that word alone must not
    // decide.
    for (const auto& c : cases) {
        EXPECT_EQ(IsCpuRasteriser(c.glRenderer), c.cpu) << c.glRenderer;
    }
}

TEST(RendererChoice, OnlyADrmOrNvidiaNodeCountsAsAGraphicsDevice) {
    testing::TempFolder dev;
    EXPECT_FALSE(HasGraphicsDevice(dev / "missing"));
    EXPECT_FALSE(HasGraphicsDevice(dev.Path()));
    WriteFileAtomic(dev / "dri" / "by-path", "");
    WriteFileAtomic(dev / "snd", "");
    // The folder now has a dri entry and a sound entry, yet the answer stays false until a render
    // node appears.
    EXPECT_FALSE(HasGraphicsDevice(dev.Path()));
    WriteFileAtomic(dev / "dri" / "renderD128", "");
    EXPECT_TRUE(HasGraphicsDevice(dev.Path()));

    // A fresh folder, since the render node in the first would already make the answer true. Here
    // nvidiactl alone is not enough; it takes the numbered node.
    testing::TempFolder nvidia;
    WriteFileAtomic(nvidia / "nvidiactl", "");
    EXPECT_FALSE(HasGraphicsDevice(nvidia.Path()));
    WriteFileAtomic(nvidia / "nvidia0", "");
    EXPECT_TRUE(HasGraphicsDevice(nvidia.Path()));
}

}  // namespace
}  // namespace engine
