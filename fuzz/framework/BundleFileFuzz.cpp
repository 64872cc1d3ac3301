// libFuzzer target for the bundle file reader: any bytes give a bundle or BundleFormatError, never
// a crash; every entry name read is a safe relative path, and a bundle read writes back to the
// very same bytes (a file of the older MD5 version is written in the current one, which reads
// back to the same entries).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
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
        const std::string written = file.Write();
        if (static_cast<unsigned char>(bytes[4]) == Vrel::BundleFile::kVersion) {
            if (written != bytes) {
                std::abort();
            }
        } else {
            const Vrel::BundleFile again = Vrel::BundleFile::Read(written, "rewritten.mn");
            if (again.entries.size() != file.entries.size()) {
                std::abort();
            }
            for (std::size_t i = 0; i < file.entries.size(); ++i) {
                if (again.entries[i].name != file.entries[i].name ||
                    again.entries[i].data != file.entries[i].data) {
                    std::abort();
                }
            }
        }
    } catch (const Vrel::BundleFormatError&) {
    }
    return 0;
}
