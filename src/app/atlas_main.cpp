// lumbra-atlas OUT_FOLDER NAME PAGE_WIDTH PNG...: packs the PNGs into atlas pages
// OUT_FOLDER/NAME_<i>.png and their index OUT_FOLDER/NAME.json (sprites named after their files).
// The same PNGs always give the same bytes, so the committed atlas changes only with its pictures.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ImageCodec.h"
#include "engine/ui/PictureDecoder.h"
#include "engine/ui/SpriteAtlas.h"

namespace {

constexpr int kPadding = 2;  // enough for a halving and a bilinear step to stay inside a sprite's border
constexpr int kMaxPageHeight = 4096;

void WriteFile(const std::filesystem::path& file, std::span<const char> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error(file.string() + ": cannot write");
    }
}

int Run(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: lumbra-atlas OUT_FOLDER NAME PAGE_WIDTH PNG...\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    const std::string widthText = argv[3];
    if (widthText.empty() || widthText.size() > 5 ||
        widthText.find_first_not_of("0123456789") != std::string::npos) {
        throw std::invalid_argument("PAGE_WIDTH: not a number of pixels: \"" + widthText + "\"");
    }
    const int pageWidth = std::stoi(widthText);
    std::vector<std::pair<std::string, engine::PixelImage>> pictures;
    for (int i = 4; i < argc; ++i) {
        const std::filesystem::path file = argv[i];
        engine::DecodedPicture decoded = engine::DecodePictureFile(file);
        if (!decoded.image) {
            throw std::runtime_error(decoded.error);
        }
        pictures.emplace_back(file.stem().string(), std::move(*decoded.image));
    }
    const engine::AtlasPacking packing =
        engine::PackAtlas(std::move(pictures), name, kPadding, pageWidth, kMaxPageHeight);
    for (std::size_t i = 0; i < packing.pages.size(); ++i) {
        std::string error;
        const std::vector<std::uint8_t> png = engine::EncodePng(packing.pages[i], error);
        if (png.empty()) {
            throw std::runtime_error(packing.index.pages[i] + ": " + error);
        }
        WriteFile(folder / (packing.index.pages[i] + ".png"),
                  std::span(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    const std::string index = engine::AtlasIndexText(packing.index);
    WriteFile(folder / (name + ".json"), std::span(index.data(), index.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumbra-atlas: %s\n", e.what());
        return 1;
    }
}
