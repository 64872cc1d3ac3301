/*
 * Builds the game's settings from three layers: generated defaults, the JSON file in the data
 * folder, and environment overrides. One table ties each JSON name to its variable, its field and
 * its handling, and both passes of the loader walk it. The first pass reads the file and gathers
 * what is missing; the file is then refused or completed on disk. The second pass applies the
 * overrides and checks the service addresses, after the write, so that neither reaches the file.
 */
#include "game/boot/SettingsFile.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "game/boot/ServiceAddress.h"

namespace lumbra {
namespace {

// One row of the table that drives loading. The member pointer lets a single loop read and write
// whichever GameSettings field the row names.
struct Setting {
    const char* name;
    const char* environment;
    std::string GameSettings::*field;
    // Made on the first run and shared with the service (or with files already written with
    // it): a new one cannot stand in for a lost one.
    bool madeOnce;
    // A service base address: checked, and given its trailing "/", when not empty.
    bool serviceAddress = false;
};

// The array size must equal the number of rows: a larger size would still compile and add rows
// with null names. Rows that leave out the last flag are not checked as service addresses.
constexpr std::array<Setting, 14> kSettings{{
    {"appId", "LUMBRA_APP_ID", &GameSettings::appId, false},
    {"appKey", "LUMBRA_APP_KEY", &GameSettings::appKey, true},
    {"attributionKey", "LUMBRA_ATTRIBUTION_KEY", &GameSettings::attributionKey, false},
    {"attributionConversionData", "LUMBRA_ATTRIBUTION_CONVERSION_DATA",
     &GameSettings::attributionConversionData, false},
    {"socialLoginAppId", "LUMBRA_SOCIAL_LOGIN_APP_ID", &GameSettings::socialLoginAppId, false},
    {"serviceUrl", "LUMBRA_SERVICE_URL", &GameSettings::serviceUrl, false, true},
    {"sandboxUrl", "LUMBRA_SANDBOX_URL", &GameSettings::sandboxUrl, false, true},
    {"signingPrefix", "LUMBRA_SIGNING_PREFIX", &GameSettings::signingPrefix, true},
    {"saverKey", "LUMBRA_SAVER_KEY", &GameSettings::saverKey, true},
    {"webLoginUrl", "LUMBRA_WEB_LOGIN_URL", &GameSettings::webLoginUrl, false},
    {"deepLinkUrl", "LUMBRA_DEEP_LINK_URL", &GameSettings::deepLinkUrl, false},
    {"statisticsUrl", "LUMBRA_STATISTICS_URL", &GameSettings::statisticsUrl, false},
    {"adDummyParam", "LUMBRA_AD_DUMMY_PARAM", &GameSettings::adDummyParam, false},
    {"adFavourParam", "LUMBRA_AD_FAVOUR_PARAM", &GameSettings::adFavourParam, false},
}};

// Joins the names as "appKey", "saverKey" for messages. It is given setting names and not their
// values, which keeps the secrets out of logs and errors.
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    }
    return text;
}

std::string RandomText(std::size_t length, const char* alphabet) {
    std::random_device device;
    const std::string letters(alphabet);
    // Both bounds are inclusive, hence the minus one. The alphabet must not be empty, or the
    // subtraction wraps round.
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(letters[pick(device)]);
    }
    return text;
}

// The key that scrambles saved records: nine characters, lower-case letters with one underscore
// and one digit somewhere among them.
std::string SaverKeyText() {
    // Seven letters, the underscore and one digit make the nine characters; the shuffle then moves
    // the last two away from the end.
    std::string key = RandomText(7, "abcdefghijklmnopqrstuvwxyz") + "_" + RandomText(1, "0123456789");
    std::random_device device;
    std::shuffle(key.begin(), key.end(), device);
    return key;
}

// Development values; the secrets are new for every data folder.
GameSettings Defaults() {
    // serviceUrl, sandboxUrl and statisticsUrl are not assigned here, so they stay empty and a
    // first run stores them that way.
    GameSettings defaults;
    defaults.appId = "4702170315062841927";
    defaults.appKey = RandomText(32, "0123456789abcdef");
    defaults.attributionKey =
        RandomText(22, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    defaults.attributionConversionData = R"({"af_status":"Non-organic","media_source":"stand-in"})";
    defaults.socialLoginAppId = "480000000000001";
    defaults.signingPrefix = RandomText(6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    defaults.saverKey = SaverKeyText();
    defaults.webLoginUrl = "http://127.0.0.1/login";
    defaults.deepLinkUrl = "lumbra://login";
    defaults.adDummyParam = "dummy-app-key|dummy_video_0001|dummy_full_0001";
    defaults.adFavourParam = "favour-app-key|favour_video_0001|favour_full_0001";
    return defaults;
}

}  // namespace

GameSettings LoadGameSettings(const std::filesystem::path& dataDir,
                              const std::function<const char*(const char*)>& environment) {
    const std::filesystem::path file = dataDir / "settings.json";
    // Fresh random values are drawn on every call, even when the file exists. They are kept only
    // for settings the file lacks; the others are overwritten as the file is read.
    GameSettings settings = Defaults();
    nlohmann::json stored = nlohmann::json::object();
    const auto text = engine::ReadFileIfExists(file);
    // Separates a first run, where everything is missing and simply gets created, from an existing
    // file with gaps, where a missing secret is an error.
    const bool existed = text.has_value();
    if (text) {
        try {
            // An empty file is not valid JSON either, so it is refused here and not treated as a
            // first run.
            stored = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& error) {
            throw SettingsFileError("settings file " + file.string() + " is not valid JSON: " + error.what());
        }
        if (!stored.is_object()) {
            throw SettingsFileError("settings file " + file.string() + " must hold a JSON object");
        }
    }
    std::vector<std::string> refilled;
    std::vector<std::string> lostSecrets;
    for (const Setting& setting : kSettings) {
        const auto found = stored.find(setting.name);
        if (found == stored.end()) {
            // The lookup function itself may be empty, and calling an empty std::function throws,
            // so it is tested first.
            const bool suppliedOutside = environment && environment(setting.environment) != nullptr;
            if (existed && setting.madeOnce && !suppliedOutside) {
                lostSecrets.push_back(setting.name);
            } else if (!(setting.madeOnce && suppliedOutside)) {
                refilled.push_back(setting.name);
                stored[setting.name] = settings.*setting.field;
            }
        } else if (!found->is_string()) {
            // A JSON null or number is refused, not treated as missing, and an environment
            // override does not prevent this because overrides are applied later.
            throw SettingsFileError("settings file " + file.string() + ": \"" + setting.name +
                                    "\" must be a string");
        } else {
            settings.*setting.field = found->get<std::string>();
        }
    }
    // Losses are collected over the whole table first, so one error names them all. The throw has
    // to come before the write, which would otherwise store the other gaps.
    if (!lostSecrets.empty()) {
        // The first run made them and the service (or the files written with them) knows them;
        // new ones would sign every request with a key the service refuses. The file is left as
        // it is for its owner.
        throw SettingsFileError(
            "settings file " + file.string() + " has lost " + Listed(lostSecrets) +
            ", made on the first run and known to the service; new ones would be refused. "
            "Restore them (or set them in the environment), or remove the file to start "
            "with new ones");
    }
    if (!refilled.empty()) {
        if (existed) {
            engine::Log::Error("settings file " + file.string() + " lacked " + Listed(refilled) +
                               "; they are filled with the development values and stored");
        }
        // `stored` is the parsed object plus the refilled entries, so keys the table does not know
        // survive the rewrite. A complete file is not written at all.
        engine::WriteFileAtomic(file, stored.dump(2) + "\n");
    }
    for (const Setting& setting : kSettings) {
        // Only null means unset, so a variable set to nothing still replaces the file's value.
        const char* value = environment ? environment(setting.environment) : nullptr;
        if (value != nullptr) {
            settings.*setting.field = value;
        }
        std::string& text = settings.*setting.field;
        if (!setting.serviceAddress || text.empty()) {
            continue;
        }
        // Only the value in effect is checked: a bad address in the file goes unnoticed while a
        // variable overrides it. The error blames whichever source supplied the value.
        const ServiceAddress address = CheckServiceAddress(text);
        if (!address.error.empty()) {
            const std::string where = value != nullptr
                                          ? std::string("environment variable ") + setting.environment
                                          : "settings file " + file.string();
            throw SettingsFileError(where + ": \"" + setting.name + "\": " + address.error);
        }
        // The normalised address lives in memory only; the file keeps the text as its owner wrote
        // it.
        text = address.url;
    }
    return settings;
}

}  // namespace lumbra
