#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/PixelImage.h"

namespace engine {

// Where one sprite sits in an atlas: its page and its pixels there (without the border).
struct AtlasRect {
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// An atlas index ("sprites/atlas.json"): the page pictures, named like sprites relative to the
// index's folder, and each sprite's rectangle on its page.
struct AtlasIndex {
    int padding = 0;
    std::vector<std::string> pages;
    std::map<std::string, AtlasRect, std::less<>> sprites;
};

// Reads an index; none, with what is wrong and where (`source` names the file) in `error`.
std::optional<AtlasIndex> ParseAtlasIndex(std::string_view text, std::string_view source, std::string& error);
// The index as JSON text, keys sorted, so the same atlas writes the same bytes.
std::string AtlasIndexText(const AtlasIndex& index);

struct AtlasPacking {
    AtlasIndex index;
    std::vector<PixelImage> pages;  // RGBA32
};

// Packs named pictures onto pages `pageWidth` pixels wide (as tall as they need, at most
// `maxPageHeight`), tallest first, in rows. Each picture gets a border of `padding` pixels
// copied from its own edge, so sampling just outside its rectangle (smoothing, scaling) reads
// its own colours and never a neighbour's. Page i is named "<pageName>_<i>". Throws
// std::invalid_argument naming a picture that is empty or too large for a page.
AtlasPacking PackAtlas(std::vector<std::pair<std::string, PixelImage>> pictures, const std::string& pageName,
                       int padding, int pageWidth, int maxPageHeight);

}  // namespace engine
