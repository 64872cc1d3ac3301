#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/sdl/SdlHandles.h"
#include "engine/ui/PictureDecoder.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

class PictureLoading;
class Resources;

// The pictures behind "sprites/NAME" paths: a PNG of that name under the assets folder, else a
// rectangle of an atlas page listed in the folder's "atlas.json". A file is decoded once, when a
// sprite of it is first wanted: at once for one on screen, on a worker for one that is hidden (the
// screen under a loading board), whose frame then draws nothing for it. Each sprite's surface is
// a view of its file's pixels, an atlas page's shared by all of its sprites.
class SpritePictures {
  public:
    struct Sprite {
        SurfaceHandle surface;  // null until ready, and for good when the picture cannot be had
        int width = 0;
        int height = 0;
        bool failed = false;    // missing or unreadable: drawn as a flat shape
        TextureHandle texture;  // the renderer's full-size texture while it draws a mesh
        bool meshUsed = false;
        std::optional<bool> opaque;  // every pixel fully opaque; found when first asked
        std::string file;            // the file its pixels come from
        AtlasRect rect;              // where in the file (the whole file for a loose PNG)
        bool whole = true;           // a loose PNG: the rectangle is the file's size
    };

    // `progress` (may be null) hears of every file started and finished.
    SpritePictures(Resources& resources, PictureLoading* progress, std::size_t workers = 2);
    ~SpritePictures();
    SpritePictures(const SpritePictures&) = delete;
    SpritePictures& operator=(const SpritePictures&) = delete;

    // The sprite for `path`; with `now` its pixels are there when it returns (or it failed),
    // otherwise they may still be on their way.
    Sprite& Get(const std::string& path, bool now);
    // The sprite if it was asked for before (its pixels attached if its file is done), else null.
    Sprite* Find(const std::string& path);
    bool Opaque(Sprite& sprite);
    // Takes in what the workers have finished; cheap when nothing is outstanding.
    void Collect();
    std::size_t Outstanding() const { return mOutstanding; }
    // Releases the full-size textures of sprites not drawn as meshes since the last sweep.
    void SweepTextures();

  private:
    struct File {
        std::future<DecodedPicture> pending;
        std::shared_ptr<const PixelImage> pixels;
        bool done = false;
    };

    void Resolve(const std::string& path, Sprite& sprite);
    const AtlasIndex* AtlasOf(const std::string& folder);
    File& Start(const std::string& file, bool now);
    void Finish(const std::string& name, File& file, DecodedPicture decoded);
    void Attach(const std::string& path, Sprite& sprite);

    Resources& mResources;
    PictureLoading* mProgress;
    std::map<std::string, std::optional<AtlasIndex>, std::less<>> mAtlases;  // by folder
    std::unordered_map<std::string, File> mFiles;
    std::unordered_map<std::string, Sprite> mSprites;
    std::size_t mOutstanding = 0;
    PictureDecoder mDecoder;  // last: its workers are joined before the files they fill go
};

}  // namespace engine
