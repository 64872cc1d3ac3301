#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Somewhere other than the assets folder that assets can come from (packed files): asked before
// the folder, which answers whatever the source does not hold.
class ResourceSource {
  public:
    virtual ~ResourceSource() = default;
    // The bytes of `path` with the first of `extensions` the source holds, or nothing.
    virtual std::optional<std::string> Read(std::string_view path,
                                            std::initializer_list<std::string_view> extensions) = 0;
    // Names the source in errors ("bundle <file>").
    virtual std::string Describe(std::string_view path) const = 0;
};

// What a program registers in the process context so that every world's resources pick their
// source for the assets folder they are given; a factory that answers none leaves folder loading.
struct ResourceSourceFactory {
    std::function<std::unique_ptr<ResourceSource>(const std::filesystem::path& assetsFolder)> make;
};

}  // namespace engine
