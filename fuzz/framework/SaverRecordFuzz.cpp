// libFuzzer target for the plain and scrambled saver readers: the first byte picks the kind, the
// rest is the file. Any file must give a record or SaverFileError, never a crash; the text read
// back is always well-formed UTF-8, and a record read writes as text that reads as the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/json/MiJSON.h"
#include "framework/core/saver/SaverFormats.h"
#include "framework/core/tool/MixTool.h"
#include "framework/core/tool/Utf8Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 1) {
        Vrel::MixTool::StreamMixByteData(std::span(reinterpret_cast<std::uint8_t*>(file.data()), file.size()),
                                         "kq_7zmdra");
    }
    const std::string text = Vrel::DecodeUtf8(file);
    if (Vrel::DecodeUtf8(text) != text) {
        std::abort();  // the decoder left an ill-formed piece in its output
    }
    try {
        const Vrel::MiJSONValue record = Vrel::ParseRecordText(text, "fuzz.jss");
        if (record.IsNone()) {
            return 0;
        }
        const std::string written = Vrel::MiJSON::Serialize(record);
        if (Vrel::MiJSON::Serialize(Vrel::ParseRecordText(written, "fuzz.jss")) != written) {
            std::abort();
        }
    } catch (const Vrel::SaverFileError&) {
    }
    return 0;
}
