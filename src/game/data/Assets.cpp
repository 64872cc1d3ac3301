/*
 * Keeps a balance in step with the store, the display and the service. AddValue and SubValue
 * change the value first, then save it, show it and, for an uploaded asset, report the amount; a
 * port that is null is skipped. GetValue goes the other way and loads the balance from the store.
 */
#include "game/data/Assets.h"

#include <algorithm>
#include <limits>

#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"

namespace lumbra {
namespace {

// Callers add in 64 bits and clamp here: 2,147,483,000 plus 1,000 gives 2,147,483,647.
std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Assets::Assets(std::string name, std::int32_t number, bool needUpload) : Name(std::move(name)) {
    // NeedUpload is still false during this call, which keeps the start value from being reported;
    // setting it earlier would send it.
    AddValue(number, ShowType::Nil);
    NeedUpload = needUpload;
}

void Assets::AddValue(std::int32_t number, ShowType type) {
    const std::int32_t oldValue = Value;
    Value = Saturated(static_cast<std::int64_t>(Value) + number);
    const PlayerPorts& ports = GameData::Instance().Ports();
    if (ports.Store != nullptr) {
        ports.Store->SetInt(Name, Value);
    }
    Show(oldValue, number, type);
    if (NeedUpload && ports.Reporter != nullptr) {
        ports.Reporter->AddAsset(Name, number);
    }
}

bool Assets::SubValue(std::int32_t number, ShowType type) {
    // Spending the exact balance is allowed: 50 from 50 leaves 0.
    if (Value < number) {
        return false;
    }
    const std::int32_t oldValue = Value;
    Value = Saturated(static_cast<std::int64_t>(Value) - number);
    const PlayerPorts& ports = GameData::Instance().Ports();
    if (ports.Store != nullptr) {
        ports.Store->SetInt(Name, Value);
    }
    Show(oldValue, -number, type);
    if (NeedUpload && ports.Reporter != nullptr) {
        ports.Reporter->SubAsset(Name, number);
    }
    return true;
}

void Assets::GetValue(std::string name, bool needUpload) {
    Name = std::move(name);
    NeedUpload = needUpload;
    const PlayerPorts& ports = GameData::Instance().Ports();
    Value = ports.Store != nullptr ? ports.Store->GetInt(Name) : 0;
}

void Assets::Show(std::int32_t oldValue, std::int32_t change, ShowType type) const {
    IPlayerDisplay* display = GameData::Instance().Ports().Display;
    if (display == nullptr) {
        return;
    }
    // Other types, such as the constructor's Nil, show nothing.
    if (type == ShowType::Increase) {
        display->ChangeAssets(Name, oldValue, change);
    } else if (type == ShowType::Update) {
        display->UpdatePlayerData();
    }
}

}  // namespace lumbra
