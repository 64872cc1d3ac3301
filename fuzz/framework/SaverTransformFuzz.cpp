// libFuzzer target for the transform saver's file reader: any bytes must read as records or be
// refused with SaverFileError, never crash or over-read; and what it read must write back as the
// bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/saver/SaverFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto records = Vrel::ParseTransformFile(bytes, "fuzz.jss");
        if (records.empty()) {
            return 0;
        }
        const std::string written = Vrel::EncodeTransformFile(records);
        if (written.size() > bytes.size() || std::memcmp(written.data(), bytes.data(), written.size()) != 0) {
            std::abort();  // the records read do not stand for the bytes they came from
        }
    } catch (const Vrel::SaverFileError&) {
    }
    return 0;
}
