/*
 * Packs named pictures onto atlas pages and converts the atlas index to and from JSON. PackAtlas
 * works in passes: it checks and sorts the pictures, assigns every rectangle while tracking page
 * heights, then creates the pages and copies the pixels in, so nothing is drawn before the layout
 * is final. AtlasIndexText writes the same keys that ParseAtlasIndex requires.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr int kLargestSide = 16384;

// Accepts only JSON integers from `smallest` to kLargestSide, both included; a missing key, a
// string or 4.0 fails. `out` is written on success only.
bool ReadInt(const Json& object, const char* key, int smallest, int& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        return false;
    }
    // Read wide and narrowed after the range check: 4294967297 cast straight to int would
    // typically turn into 1 and pass.
    const auto value = found->get<long long>();
    if (value < smallest || value > kLargestSide) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Copies the picture into the page at (x, y) and repeats its outermost pixels `padding` times
// around it.
void Blit(const PixelImage& picture, PixelImage& page, int x, int y, int padding) {
    // Pixels are copied as raw bytes, so both images must share one format, and the page must have
    // `padding` pixels of room on each side of the picture.
    const std::size_t row = static_cast<std::size_t>(picture.width) * PixelImage::kBytesPerPixel;
    for (int j = 0; j < picture.height; ++j) {
        std::memcpy(page.At(x, y + j), picture.At(0, j), row);
    }
    // Clamping picks the nearest edge pixel: with width 4 and padding 2, i runs from -2 to 5 and
    // the border columns read 0, 0 and 3, 3. Corners repeat the corner pixel.
    for (int j = -padding; j < picture.height + padding; ++j) {
        const int sourceY = std::clamp(j, 0, picture.height - 1);
        for (int i = -padding; i < picture.width + padding; ++i) {
            if (j >= 0 && j < picture.height && i >= 0 && i < picture.width) {
                // The loop's ++i then continues at picture.width, the first column of the right
                // border.
                i = picture.width - 1;  // the inside is copied already
                continue;
            }
            const int sourceX = std::clamp(i, 0, picture.width - 1);
            std::memcpy(page.At(x + i, y + j), picture.At(sourceX, sourceY), PixelImage::kBytesPerPixel);
        }
    }
}

}  // namespace

std::optional<AtlasIndex> ParseAtlasIndex(std::string_view text, std::string_view source,
                                          std::string& error) {
    const std::string where(source);
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = where + ": not a JSON object";
        return std::nullopt;
    }
    AtlasIndex index;
    if (!ReadInt(root, "padding", 0, index.padding)) {
        error = where + ": \"padding\" must be a whole number of pixels, 0 or more";
        return std::nullopt;
    }
    const auto pages = root.find("pages");
    if (pages == root.end() || !pages->is_array() || pages->empty()) {
        error = where + ": \"pages\" must be a list of page names";
        return std::nullopt;
    }
    for (const Json& page : *pages) {
        const std::string* name = page.get_ptr<const std::string*>();
        if (name == nullptr || name->empty()) {
            error = where + ": \"pages\" holds something that is not a page name";
            return std::nullopt;
        }
        index.pages.push_back(*name);
    }
    const auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_object()) {
        error = where + ": \"sprites\" must be an object of sprite rectangles";
        return std::nullopt;
    }
    for (const auto& [name, entry] : sprites->items()) {
        AtlasRect rect;
        if (!entry.is_object() || !ReadInt(entry, "page", 0, rect.page) || !ReadInt(entry, "x", 0, rect.x) ||
            !ReadInt(entry, "y", 0, rect.y) || !ReadInt(entry, "w", 1, rect.width) ||
            !ReadInt(entry, "h", 1, rect.height)) {
            error = where + ": sprite \"" + name +
                    "\" needs whole numbers page, x, y (0 or more) and w, h (1 or more)";
            return std::nullopt;
        }
        // Pages are read before sprites because this check needs their count: with 2 pages, page 2
        // is refused.
        if (rect.page >= static_cast<int>(index.pages.size())) {
            error = where + ": sprite \"" + name + "\" is on page " + std::to_string(rect.page) + " of " +
                    std::to_string(index.pages.size());
            return std::nullopt;
        }
        index.sprites.emplace(name, rect);
    }
    return index;
}

std::string AtlasIndexText(const AtlasIndex& index) {
    // Starts as an object so that an atlas without sprites writes {} rather than null, which
    // ParseAtlasIndex would refuse.
    Json sprites = Json::object();
    for (const auto& [name, rect] : index.sprites) {
        sprites[name] = {
            {"page", rect.page}, {"x", rect.x}, {"y", rect.y}, {"w", rect.width}, {"h", rect.height}};
    }
    const Json root = {{"padding", index.padding}, {"pages", index.pages}, {"sprites", sprites}};
    return root.dump(2) + "\n";
}

AtlasPacking PackAtlas(std::vector<std::pair<std::string, PixelImage>> pictures, const std::string& pageName,
                       int padding, int pageWidth, int maxPageHeight) {
    for (const auto& [name, picture] : pictures) {
        if (picture.Empty()) {
            throw std::invalid_argument("atlas: picture \"" + name + "\" is empty");
        }
        // Once this passes, every cell fits on an empty page, so the placing loop never needs more
        // than one new page per picture.
        if (picture.width + 2 * padding > pageWidth || picture.height + 2 * padding > maxPageHeight) {
            throw std::invalid_argument("atlas: picture \"" + name + "\" (" + std::to_string(picture.width) +
                                        " x " + std::to_string(picture.height) + ") does not fit a " +
                                        std::to_string(pageWidth) + " x " + std::to_string(maxPageHeight) +
                                        " page with its border");
        }
    }
    // Tallest first keeps the rows even; the name breaks ties so the layout never depends on the
    // order the files were listed in.
    std::sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
        if (a.second.height != b.second.height) {
            return a.second.height > b.second.height;
        }
        if (a.second.width != b.second.width) {
            return a.second.width > b.second.width;
        }
        return a.first < b.first;
    });
    AtlasPacking packing;
    packing.index.padding = padding;
    struct Placed {
        std::size_t picture;
        AtlasRect rect;
    };
    std::vector<Placed> placed;
    std::vector<int> pageHeights;
    // The cursor: x is where the next cell starts, rowTop the top of the current row and rowHeight
    // its tallest cell so far.
    int x = 0;
    int rowTop = 0;
    int rowHeight = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PixelImage& picture = pictures[i].second;
        const int cellWidth = picture.width + 2 * padding;
        const int cellHeight = picture.height + 2 * padding;
        if (pageHeights.empty()) {
            pageHeights.push_back(0);
        }
        // With pages 256 wide, padding 2 and pictures 100 wide, cells are 104 wide: two end at 208
        // and a third would reach 312, so it opens a new row.
        if (x + cellWidth > pageWidth) {
            x = 0;
            rowTop += rowHeight;
            rowHeight = 0;
        }
        // Tested after the row break so that it sees the new rowTop. Earlier pages are not
        // revisited, even if they have gaps.
        if (rowTop + cellHeight > maxPageHeight) {
            pageHeights.push_back(0);
            x = 0;
            rowTop = 0;
            rowHeight = 0;
        }
        const int page = static_cast<int>(pageHeights.size()) - 1;
        // The stored rectangle leaves out the border: with padding 2 the first picture sits at (2,
        // 2).
        placed.push_back({i, {page, x + padding, rowTop + padding, picture.width, picture.height}});
        x += cellWidth;
        rowHeight = std::max(rowHeight, cellHeight);
        pageHeights.back() = std::max(pageHeights.back(), rowTop + rowHeight);
    }
    for (std::size_t page = 0; page < pageHeights.size(); ++page) {
        packing.index.pages.push_back(pageName + "_" + std::to_string(page));
        packing.pages.push_back(PixelImage::Blank(pageWidth, pageHeights[page], PixelFormat::RGBA32));
    }
    for (const Placed& p : placed) {
        const auto& [name, picture] = pictures[p.picture];
        const PixelImage rgba = picture.ConvertedTo(PixelFormat::RGBA32);
        Blit(rgba, packing.pages[static_cast<std::size_t>(p.rect.page)], p.rect.x, p.rect.y, padding);
        // emplace keeps an existing entry: if two pictures share a name, both take up page space
        // but the index points to the first one placed.
        packing.index.sprites.emplace(name, p.rect);
    }
    return packing;
}

}  // namespace engine
