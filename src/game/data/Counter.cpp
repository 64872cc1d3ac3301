/*
 * Keeps a named tally in memory and writes it to the key/value store on each count. Store and
 * reporter come from the ports of the GameData instance, so without a bound store the tally lives
 * in memory only.
 */
#include "game/data/Counter.h"

#include <limits>

#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"

namespace lumbra {

Counter::Counter(std::string name, bool needUpload) : Name(std::move(name)), NeedUpload(needUpload) {
    const PlayerPorts& ports = GameData::Instance().Ports();
    if (ports.Store != nullptr) {
        ports.Store->SetInt(Name, Value);
    }
}

void Counter::AddValue() {
    // At the limit the value stays put, but it is still stored and reported.
    if (Value < std::numeric_limits<std::int32_t>::max()) {
        ++Value;
    }
    const PlayerPorts& ports = GameData::Instance().Ports();
    if (ports.Store != nullptr) {
        ports.Store->SetInt(Name, Value);
    }
    if (NeedUpload && ports.Reporter != nullptr) {
        ports.Reporter->LogEvent(Name);
        ports.Reporter->AddBehaviour(Name, 1);
    }
}

void Counter::GetValue(std::string name, bool needUpload) {
    Name = std::move(name);
    NeedUpload = needUpload;
    const PlayerPorts& ports = GameData::Instance().Ports();
    Value = ports.Store != nullptr ? ports.Store->GetInt(Name) : 0;
}

}  // namespace lumbra
