// libFuzzer target for the bundle manifest reader: any text gives a manifest or BundleFormatError,
// never a crash or a hang (cycles are refused without recursion); every name accepted is a plain
// bundle file name or a safe asset path, and a manifest read writes as text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Vrel::BundleManifest manifest = Vrel::BundleManifest::Parse(text, "fuzz/index.mn");
        for (const auto& [name, dependencies] : manifest.bundles()) {
            if (!Vrel::BundleManifest::IsBundleName(name)) {
                std::abort();
            }
            for (const auto& dependency : dependencies) {
                if (!Vrel::BundleManifest::IsBundleName(dependency) || dependency == name) {
                    std::abort();
                }
            }
        }
        for (const auto& [path, bundle] : manifest.assets()) {
            if (!Vrel::BundleFile::IsSafeEntryName(path) || !manifest.Contains(bundle)) {
                std::abort();
            }
        }
        const std::string written = manifest.Serialize();
        if (Vrel::BundleManifest::Parse(written, "again").Serialize() != written) {
            std::abort();
        }
    } catch (const Vrel::BundleFormatError&) {
    }
    return 0;
}
