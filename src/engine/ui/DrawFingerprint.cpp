/*
 * Folds the commands of a draw list into one 64-bit number. AddCommand feeds a command's own
 * fields and then the current content of the image or text it points to, so those objects must
 * still exist when the digest is taken. Order counts: the same commands in another order give
 * another digest.
 */
#include "engine/ui/DrawFingerprint.h"

#include <string_view>

#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// FNV-1a: byte-wise, no allocation, and a collision between two frames is astronomically unlikely.
class Digest {
  public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            mValue = (mValue ^ bytes[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof value);
    }
    void String(std::string_view text) {
        // The length goes first to mark where each string ends; otherwise "ab" then "c" would feed
        // the same bytes as "a" then "bc".
        Value(text.size());
        Bytes(text.data(), text.size());
    }
    std::uint64_t Result() const { return mValue; }

  private:
    std::uint64_t mValue = 14695981039346656037ull;
};

void DigestImage(Digest& digest, const Image& image) {
    const ShapeDescription& shape = image.Shape();
    digest.Value(shape.kind);
    digest.Value(shape.radius);
    digest.Value(shape.thickness);
    digest.Value(shape.points);
    digest.Value(shape.innerRatio);
    digest.Value(shape.vertices.size());
    for (const Vec2& vertex : shape.vertices) {
        digest.Value(vertex);
    }
    digest.String(shape.glyph);
    digest.String(image.Sprite());
    digest.Value(image.Type());
    digest.Value(image.GetFillMethod());
    digest.Value(image.FillOrigin());
    digest.Value(image.FillClockwise());
    digest.Value(image.FillAmount());
    digest.Value(image.PreserveAspect());
}

void DigestText(Digest& digest, const Text& text) {
    digest.String(text.GetText());
    digest.Value(text.FontSize());
    digest.Value(text.Font());
    digest.Value(text.Alignment());
    digest.Value(text.RichText());
    digest.Value(text.LetterSpacing());
    digest.Value(text.WordWrap());
    digest.Value(text.Overflow());
    digest.Value(text.TabularDigits());
    digest.Value(text.OutlineWidth());
    digest.Value(text.OutlineColor());
    digest.Value(text.ShadowOffset());
    digest.Value(text.ShadowColor());
    digest.Value(text.Tint());
}

void AddCommand(Digest& digest, const DrawCommand& command) {
    digest.Value(command.kind);
    // Hashed as an address, so lookalike commands from two objects differ, and a digest means
    // nothing in another run.
    digest.Value(command.object);
    digest.Value(command.matrix);
    digest.Value(command.rect);
    digest.Value(command.color);
    digest.Value(command.clipped);
    // Without clipping the rectangle has no effect on the picture, so its value must not change
    // the digest.
    if (command.clipped) {
        digest.Value(command.clip);
    }
    if (command.image) {
        DigestImage(digest, *command.image);
    }
    if (command.text) {
        DigestText(digest, *command.text);
    }
}

}  // namespace

std::uint64_t DrawFingerprint(const DrawList& list) {
    Digest digest;
    digest.Value(list.Commands().size());
    for (const DrawCommand& command : list.Commands()) {
        AddCommand(digest, command);
    }
    return digest.Result();
}

std::uint64_t CommandFingerprint(const DrawCommand& command) {
    // No command count is fed here, so the result does not compare with DrawFingerprint of a
    // one-command list.
    Digest digest;
    AddCommand(digest, command);
    return digest.Result();
}

}  // namespace engine
