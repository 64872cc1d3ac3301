/*
 * Turns the push client's state into JSON and back. Loading is strict: FromJson throws at the
 * first member that is missing or of the wrong type, and LoadPushState catches this, moves the
 * file aside and returns a fresh state. A half-read state is therefore never returned. The member
 * names written by SavePushState must match those FromJson looks up.
 */
#include "sdk/push/PushState.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace sdk::push {
namespace {

// `where` is the path put before the name in the error, such as "opened[3]." giving
// opened[3]."title"; it is empty for members at the top.
std::string StringMember(const nlohmann::json& object, const char* name, const std::string& where) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) {
        throw std::runtime_error(where + "\"" + name + "\" is not a string");
    }
    return it->get<std::string>();
}

PushState FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        throw std::runtime_error("the file is not a JSON object");
    }
    PushState state;
    state.userId = StringMember(json, "userId", "");
    const auto tags = json.find("tags");
    if (tags == json.end() || !tags->is_object()) {
        throw std::runtime_error("\"tags\" is not an object");
    }
    for (const auto& [key, value] : tags->items()) {
        if (!value.is_string()) {
            throw std::runtime_error("the tag \"" + key + "\" is not a string");
        }
        state.tags[key] = value.get<std::string>();
    }
    const auto opened = json.find("opened");
    if (opened == json.end() || !opened->is_array()) {
        throw std::runtime_error("\"opened\" is not a list");
    }
    for (std::size_t index = 0; index < opened->size(); ++index) {
        const nlohmann::json& record = (*opened)[index];
        const std::string where = "opened[" + std::to_string(index) + "].";
        if (!record.is_object()) {
            throw std::runtime_error("opened[" + std::to_string(index) + "] is not an object");
        }
        state.opened.push_back(OpenedRecord{StringMember(record, "id", where),
                                            StringMember(record, "title", where),
                                            StringMember(record, "action", where)});
    }
    // Keeps the newest, which are at the end: of 130 records the first 30 go.
    if (state.opened.size() > PushState::kMaxOpened) {
        state.opened.erase(state.opened.begin(), state.opened.end() - PushState::kMaxOpened);
    }
    return state;
}

}  // namespace

PushState LoadPushState(const std::filesystem::path& file) {
    // Read outside the try block, so an exception from reading would reach the caller and the file
    // would not be moved aside as damaged.
    const std::optional<std::string> text = engine::ReadFileIfExists(file);
    if (!text) {
        return {};
    }
    try {
        // Broken JSON and a wrong structure both end in the handler below, since the parser's
        // exceptions also derive from std::exception.
        return FromJson(nlohmann::json::parse(*text));
    } catch (const std::exception& failure) {
        std::filesystem::path aside = file;
        aside += ".damaged";
        std::error_code error;
        // The error_code form does not throw when the rename fails; the failure goes into the log
        // line and loading still ends with a fresh state.
        std::filesystem::rename(file, aside, error);
        engine::Log::Error(
            "[Push] " + file.string() + " is not the push client's state (" + failure.what() + "); " +
            (error ? "it cannot be moved aside: " + error.message() : "kept aside as " + aside.string()) +
            "; starting with a fresh state");
        return {};
    }
}

void SavePushState(const std::filesystem::path& file, const PushState& state) {
    // Starts as an explicit array so that an empty list is written as [] and not as null, which
    // FromJson would refuse.
    nlohmann::json opened = nlohmann::json::array();
    for (const OpenedRecord& record : state.opened) {
        opened.push_back({{"id", record.id}, {"title", record.title}, {"action", record.actionId}});
    }
    const nlohmann::json json = {{"userId", state.userId}, {"tags", state.tags}, {"opened", opened}};
    // Replacement characters for bytes that are not UTF-8: the texts come from the push server.
    engine::WriteFileAtomic(file, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace sdk::push
