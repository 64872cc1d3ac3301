/*
 * Turns sprite paths into SDL surfaces in two stages: a path is resolved once to a picture file
 * and a rectangle in it, then that file is decoded once for all the sprites that share it. Get
 * starts the decoding, here or on a worker; Collect takes in what the workers finished, and the
 * next Get or Find of a sprite attaches its surface. The surfaces in mSprites point into pixels
 * held by mFiles, so a file's pixels must outlive them. A sprite that fails stays failed and is
 * not tried again.
 */
#include "engine/sdl/SpritePictures.h"

#include <chrono>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/PictureLoading.h"

namespace engine {

SpritePictures::SpritePictures(Resources& resources, PictureLoading* progress, std::size_t workers)
    : mResources(resources), mProgress(progress), mDecoder(workers) {}

SpritePictures::~SpritePictures() {
    // Surfaces are views of the files' pixels: they go first.
    mSprites.clear();
}

// The reference stays valid while other sprites are added, since growing an unordered_map does not
// move its elements.
SpritePictures::Sprite& SpritePictures::Get(const std::string& path, bool now) {
    auto found = mSprites.find(path);
    if (found == mSprites.end()) {
        // Stored before it is resolved, so a path that leads nowhere is remembered as failed and
        // is searched for and warned about once.
        found = mSprites.emplace(path, Sprite{}).first;
        Resolve(path, found->second);
    }
    Sprite& sprite = found->second;
    // While neither holds, each call asks for the file again: that is how a sprite first wanted
    // hidden gets its pixels later, or at once when `now` is set.
    if (!sprite.surface && !sprite.failed) {
        File& file = Start(sprite.file, now);
        if (file.done) {
            Attach(path, sprite);
        }
    }
    return sprite;
}

// A loose PNG wins over an atlas entry of the same name. Only the place of the pixels is recorded
// here; nothing is decoded.
void SpritePictures::Resolve(const std::string& path, Sprite& sprite) {
    if (const auto file = mResources.Locate(path, {".png"})) {
        sprite.file = file->string();
        return;
    }
    // "sprites/ui/coin" splits into folder "sprites/ui" and name "coin"; a path without a slash
    // has an empty folder, and no slash is then put before the page's name.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const AtlasIndex* atlas = AtlasOf(folder)) {
        if (const auto rect = atlas->sprites.find(name); rect != atlas->sprites.end()) {
            const std::string page = (folder.empty() ? "" : folder + "/") +
                                     atlas->pages[static_cast<std::size_t>(rect->second.page)];
            if (const auto pageFile = mResources.Locate(page, {".png"})) {
                sprite.file = pageFile->string();
                sprite.rect = rect->second;
                sprite.whole = false;
                return;
            }
            Log::Warning("sprite \"" + path + "\": its atlas page \"" + page +
                         "\" is missing under the assets folder; drawn as a flat shape");
            sprite.failed = true;
            return;
        }
    }
    Log::Warning("sprite \"" + path + "\": no such PNG under the assets folder; drawn as a flat shape");
    sprite.failed = true;
}

// A folder with no index, or one that does not parse, is stored as an empty optional, so the
// search and its error happen once per folder. The pointer stays good as folders are added,
// because map nodes do not move.
const AtlasIndex* SpritePictures::AtlasOf(const std::string& folder) {
    if (const auto known = mAtlases.find(folder); known != mAtlases.end()) {
        return known->second ? &*known->second : nullptr;
    }
    std::optional<AtlasIndex> index;
    const std::string indexPath = (folder.empty() ? "" : folder + "/") + "atlas";
    if (const auto file = mResources.Locate(indexPath, {".json"})) {
        if (const auto text = mResources.LoadText(indexPath)) {
            std::string error;
            index = ParseAtlasIndex(*text, file->string(), error);
            if (!index) {
                Log::Error("sprite atlas: " + error + "; its sprites are drawn as flat shapes");
            }
        }
    }
    const auto stored = mAtlases.emplace(folder, std::move(index)).first;
    return stored->second ? &*stored->second : nullptr;
}

// mOutstanding counts the files handed to a worker and not yet finished; a file decoded at once on
// its first request never enters it.
SpritePictures::File& SpritePictures::Start(const std::string& name, bool now) {
    auto found = mFiles.find(name);
    if (found == mFiles.end()) {
        found = mFiles.emplace(name, File{}).first;
        if (mProgress != nullptr) {
            mProgress->Started();
        }
        if (now) {
            Finish(name, found->second, DecodePictureFile(name));
            return found->second;
        }
        found->second.pending = mDecoder.Decode(name);
        ++mOutstanding;
        return found->second;
    }
    File& file = found->second;
    if (!file.done && now) {
        // Wanted on screen while still queued or decoding: decoded here, or waited for, but never
        // behind the other files in the queue.
        --mOutstanding;
        // A withdrawn file is decoded on this thread; otherwise get() blocks until the worker
        // delivers it.
        Finish(name, file, mDecoder.Withdraw(name) ? DecodePictureFile(name) : file.pending.get());
    }
    return file;
}

// Runs once per file, matching the one Started call. A failed decode is done too, with null
// pixels, which Attach turns into a failed sprite.
void SpritePictures::Finish(const std::string& name, File& file, DecodedPicture decoded) {
    file.done = true;
    file.pending = {};
    if (decoded.image) {
        file.pixels = std::make_shared<const PixelImage>(std::move(*decoded.image));
    } else {
        Log::Warning("sprite picture " + name + ": " + decoded.error + "; drawn as a flat shape");
    }
    if (mProgress != nullptr) {
        mProgress->Finished();
    }
}

void SpritePictures::Collect() {
    if (mOutstanding == 0) {
        return;
    }
    for (auto& [name, file] : mFiles) {
        // `done` has to be tested first: a finished file's future is empty, and waiting on an
        // empty future is undefined. The zero wait only polls.
        if (!file.done && file.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            --mOutstanding;
            Finish(name, file, file.pending.get());
        }
    }
}

// Needs the sprite's file to be in mFiles and done.
void SpritePictures::Attach(const std::string& path, Sprite& sprite) {
    const File& file = mFiles.at(sprite.file);
    if (!file.pixels) {
        sprite.failed = true;
        return;
    }
    const PixelImage& pixels = *file.pixels;
    if (sprite.whole) {
        sprite.rect = {0, 0, 0, pixels.width, pixels.height};
    }
    const AtlasRect& r = sprite.rect;
    // Touching the edge is allowed: on a page 256 wide, x 192 with width 64 ends at 256 and
    // passes, while width 65 would have the surface read beyond the row.
    if (r.x + r.width > pixels.width || r.y + r.height > pixels.height) {
        Log::Warning("sprite \"" + path + "\": its rectangle (" + std::to_string(r.x) + ", " +
                     std::to_string(r.y) + ", " + std::to_string(r.width) + " x " + std::to_string(r.height) +
                     ") leaves its page " + sprite.file + " (" + std::to_string(pixels.width) + " x " +
                     std::to_string(pixels.height) + "); drawn as a flat shape");
        sprite.failed = true;
        return;
    }
    // SDL only reads through the view; the pixels stay the file's, shared and unchanged.
    auto* first = const_cast<std::uint8_t*>(pixels.At(r.x, r.y));
    // The pitch is the whole page's row, not the rectangle's, so that each step down lands on the
    // same column of the page.
    sprite.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(
        first, r.width, r.height, 32, pixels.width * static_cast<int>(PixelImage::kBytesPerPixel),
        SDL_PIXELFORMAT_RGBA32));
    if (!sprite.surface) {
        Log::Warning("sprite \"" + path + "\": " + SDL_GetError() + "; drawn as a flat shape");
        sprite.failed = true;
        return;
    }
    sprite.width = r.width;
    sprite.height = r.height;
}

// Starts no decoding: a sprite whose file is still pending comes back with a null surface.
SpritePictures::Sprite* SpritePictures::Find(const std::string& path) {
    const auto found = mSprites.find(path);
    if (found == mSprites.end()) {
        return nullptr;
    }
    Sprite& sprite = found->second;
    if (!sprite.surface && !sprite.failed) {
        if (const auto file = mFiles.find(sprite.file); file != mFiles.end() && file->second.done) {
            Attach(path, sprite);
        }
    }
    return &sprite;
}

// The scan runs once per sprite. Without a surface the answer is false but is not stored, so a
// later call can still find the picture opaque.
bool SpritePictures::Opaque(Sprite& sprite) {
    if (!sprite.surface) {
        return false;
    }
    if (!sprite.opaque) {
        bool opaque = true;
        const auto* base = static_cast<const std::uint8_t*>(sprite.surface->pixels);
        for (int y = 0; opaque && y < sprite.height; ++y) {
            const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * sprite.surface->pitch;
            for (int x = 0; x < sprite.width; ++x) {
                // RGBA32 keeps alpha in the fourth byte on either endianness: the pixel at x 2 has
                // it at byte 11. A single 254 settles the answer as false.
                if (row[x * 4 + 3] != 255) {
                    opaque = false;
                    break;
                }
            }
        }
        sprite.opaque = opaque;
    }
    return *sprite.opaque;
}

void SpritePictures::SweepTextures() {
    // A full-size sprite texture is only for sprites that animate (drawn as meshes); one that
    // settled into its scaled copy gives it back.
    for (auto& [path, sprite] : mSprites) {
        // A texture whose flag was set since the last sweep survives this one and loses the flag,
        // so it goes at the next sweep unless the flag is set again.
        if (!sprite.meshUsed) {
            sprite.texture.reset();
        }
        sprite.meshUsed = false;
    }
}

}  // namespace engine
