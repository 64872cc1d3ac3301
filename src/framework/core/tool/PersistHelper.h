#pragma once

#include <cstdint>
#include <string>

namespace Vrel {

// Typed access to the engine's persistent key/value settings (DeviceStorage's store) and the
// stored device id. Store failures raise the engine's StorageError, which names the file.
class PersistHelper {
  public:
    static constexpr const char* kUdidKey = "fxpw_umzee_5_it";

    // The stored device id, or empty.
    static std::string LoadUDID();
    // Stores the id only when none is stored yet and it is longer than 10 characters: a stored
    // device id is never replaced, because the service knows the player by it.
    static void SaveUDID(const std::string& pValue);

    static void SetInt(const std::string& pKey, std::int32_t pValue);
    static std::int32_t GetInt(const std::string& pKey);
    static void SetString(const std::string& pKey, const std::string& pValue);
    static std::string GetString(const std::string& pKey);
    // Kept as text (the shortest form that reads back the same float), so a stored value reads
    // the same on any platform; GetFloat gives 0 for a missing or unreadable one.
    static void SetFloat(const std::string& pKey, float pValue);
    static float GetFloat(const std::string& pKey);
    static bool HasKey(const std::string& pKey);
    static void Delete(const std::string& pKey);
};

}  // namespace Vrel
