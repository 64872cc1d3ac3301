#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using ByteVector = std::vector<std::uint8_t>;

// A read-only window on bytes, so every crypto call takes text and binary alike without copies.
// It never owns what it points at: keep the source alive for the duration of the call.
class ByteView {
  public:
    ByteView() = default;
    ByteView(const char* text) : ByteView(text ? std::string_view(text) : std::string_view()) {}
    ByteView(std::string_view text)
        : mData(reinterpret_cast<const std::uint8_t*>(text.data())), mSize(text.size()) {}
    ByteView(const std::string& text) : ByteView(std::string_view(text)) {}
    ByteView(std::span<const std::uint8_t> bytes) : mData(bytes.data()), mSize(bytes.size()) {}
    ByteView(const ByteVector& bytes) : mData(bytes.data()), mSize(bytes.size()) {}

    const std::uint8_t* data() const { return mData; }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

  private:
    const std::uint8_t* mData = nullptr;
    std::size_t mSize = 0;
};

inline std::string ToString(ByteView bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline ByteVector ToBytes(ByteView bytes) {
    return ByteVector(bytes.data(), bytes.data() + bytes.size());
}

}  // namespace engine
