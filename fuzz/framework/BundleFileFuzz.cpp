// libFuzzer target for the bundle file reader: any bytes give a bundle or BundleFormatError, never
// a crash; every entry name read is a safe relative path, and a bundle read writes back to the
// very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/ui/bundle/BundleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const Vrel::BundleFile file = Vrel::BundleFile::Read(bytes, "fuzz.mn");
        for (const Vrel::BundleEntry& entry : file.entries) {
            if (!Vrel::BundleFile::IsSafeEntryName(entry.name)) {
                std::abort();
            }
        }
        if (file.Write() != bytes) {
            std::abort();
        }
    } catch (const Vrel::BundleFormatError&) {
    }
    return 0;
}
