#pragma once

#include <filesystem>

namespace Vrel {

// Makes the push and crash-report adapters creatable under the names AdapterHub looks for, both
// keeping their files under `pDataDir`. Called by the program once its process context exists,
// before LumbraApp::Init.
void RegisterSdkAdapters(const std::filesystem::path& pDataDir);

}  // namespace Vrel
