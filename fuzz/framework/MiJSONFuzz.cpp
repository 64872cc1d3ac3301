// libFuzzer target for the framework's JSON reader and writer: any byte string must read without
// a crash, a hang or a sanitizer report, and writing what was read must settle after one round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/json/MiJSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Vrel::MiJSONValue value = Vrel::MiJSON::Deserialize(text);
    if (value.IsNone()) {
        return 0;
    }
    const std::string once = Vrel::MiJSON::Serialize(value);
    const Vrel::MiJSONValue reread = Vrel::MiJSON::Deserialize(once);
    if (reread.IsNone()) {
        std::abort();  // the writer produced text its own reader rejects
    }
    const std::string twice = Vrel::MiJSON::Serialize(reread);
    if (Vrel::MiJSON::Serialize(Vrel::MiJSON::Deserialize(twice)) != twice) {
        std::abort();
    }
    return 0;
}
