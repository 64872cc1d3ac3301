/*
 * Reads and writes typed settings through the store that DeviceStorage currently holds. Integers
 * and strings are handed straight to it, floats travel as text, and the device id has its own
 * write-once rule. No value is cached here.
 */
#include "framework/core/tool/PersistHelper.h"

#include <charconv>
#include <cstddef>
#include <system_error>

#include "engine/storage/KeyValueStore.h"
#include "framework/core/tool/DeviceStorage.h"

namespace Vrel {
namespace {

// Looked up on every use, so a new DeviceStorage binding takes effect at the next call.
// DeviceStorage::Of limits this to the main thread.
engine::KeyValueStore& DeviceStore() {
    return DeviceStorage::Of().Store();
}

// Characters, not bytes: continuation bytes of UTF-8 do not start one.
std::size_t Utf8CharacterCount(const std::string& pText) {
    std::size_t count = 0;
    for (const char c : pText) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
            ++count;
        }
    }
    return count;
}

}  // namespace

std::string PersistHelper::LoadUDID() {
    return DeviceStore().GetString(kUdidKey);
}

void PersistHelper::SaveUDID(const std::string& pValue) {
    // Exactly 10 characters is still too short; 11 is the least accepted. The length is tested
    // first, so a short value never reads the store.
    if (Utf8CharacterCount(pValue) <= 10 || !LoadUDID().empty()) {
        return;
    }
    DeviceStore().SetString(kUdidKey, pValue);
}

void PersistHelper::SetInt(const std::string& pKey, std::int32_t pValue) {
    DeviceStore().SetInt(pKey, pValue);
}

std::int32_t PersistHelper::GetInt(const std::string& pKey) {
    return DeviceStore().GetInt(pKey, 0);
}

void PersistHelper::SetString(const std::string& pKey, const std::string& pValue) {
    DeviceStore().SetString(pKey, pValue);
}

std::string PersistHelper::GetString(const std::string& pKey) {
    return DeviceStore().GetString(pKey);
}

void PersistHelper::SetFloat(const std::string& pKey, float pValue) {
    // A float's shortest form has at most nine significant digits plus sign, point and exponent,
    // so 32 characters suffice and the error code is not consulted. No terminator is written,
    // hence the string is built up to written.ptr.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, pValue);
    DeviceStore().SetString(pKey, std::string(text, written.ptr));
}

float PersistHelper::GetFloat(const std::string& pKey) {
    const std::string text = DeviceStore().GetString(pKey);
    float value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "1.5x" parses but stops early, so it reads as 0, as do
    // empty text and values out of range.
    if (read.ec != std::errc() || read.ptr != end) {
        return 0;
    }
    return value;
}

bool PersistHelper::HasKey(const std::string& pKey) {
    return DeviceStore().HasKey(pKey);
}

void PersistHelper::Delete(const std::string& pKey) {
    if (DeviceStore().HasKey(pKey)) {
        DeviceStore().DeleteKey(pKey);
    }
}

}  // namespace Vrel
