/*
 * Parses the settings JSON into typed entries, checking shapes as it goes. Parse turns the text
 * into a tree, then hands each part to Reader, whose methods copy a member into its target or
 * throw with the member's path. Defaults survive for absent optional members because the readers
 * leave their target untouched. The Ad list is derived later, on the first call to ad(), and
 * points into allSetting.
 */
#include "framework/core/setting/GameSettingsObject.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"

namespace Vrel {
namespace {

using nlohmann::json;

// Holds only a view of the source name, so that text must outlive the reader. The pWhere arguments
// carry the path walked so far, such as "/allSetting/2/param/0".
class Reader {
  public:
    explicit Reader(std::string_view pSource) : mSource(pSource) {}

    // An empty path stands for the root and is shown as "/".
    [[noreturn]] void Fail(const std::string& pWhere, const std::string& pWhat) const {
        throw LuGameException(std::string(TLogger::kErrorPrefix) + std::string(mSource) + ": " +
                              (pWhere.empty() ? "/" : pWhere) + ": " + pWhat);
    }

    void Object(const json& pValue, const std::string& pWhere) const {
        if (!pValue.is_object()) {
            Fail(pWhere, "must be an object");
        }
    }

    // An absent key keeps the caller's value. A present one must be stored as an integer: 1.0 is
    // refused as not whole, and 3000000000 is refused as out of range because it exceeds
    // 2147483647.
    void Int(const json& pParent, const char* pKey, const std::string& pWhere, int& pOut) const {
        const auto found = pParent.find(pKey);
        if (found == pParent.end()) {
            return;
        }
        const std::string at = pWhere + "/" + pKey;
        if (!found->is_number_integer()) {
            Fail(at, "must be a whole number");
        }
        // Read by its own kind: a number past the signed range read as signed would wrap.
        const bool fits =
            found->is_number_unsigned()
                ? found->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                : found->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                      found->get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            Fail(at, "is out of range");
        }
        // The range check has already passed, so neither the signed read nor the narrowing can
        // change the value.
        pOut = static_cast<int>(found->get<std::int64_t>());
    }

    void Text(const json& pParent, const char* pKey, const std::string& pWhere, std::string& pOut) const {
        const auto found = pParent.find(pKey);
        if (found == pParent.end()) {
            return;
        }
        if (!found->is_string()) {
            Fail(pWhere + "/" + pKey, "must be a string");
        }
        pOut = found->get<std::string>();
    }

    // A member that names one of a fixed set of values, spelled as this build spells them.
    template <class T>
    void Named(const json& pParent, const char* pKey, const std::string& pWhere, const char* pKind,
               std::optional<T> (*pLookUp)(std::string_view), T& pOut) const {
        std::string text;
        // Checked before Text, which returns silently for an absent key; the empty text would then
        // be looked up and reported as unknown.
        if (!pParent.contains(pKey)) {
            return;
        }
        Text(pParent, pKey, pWhere, text);
        const std::optional<T> known = pLookUp(text);
        if (!known) {
            Fail(pWhere + "/" + pKey, std::string("unknown ") + pKind + " \"" + text + "\"");
        }
        pOut = *known;
    }

    GameSettingData Entry(const json& pValue, const std::string& pWhere) const {
        Object(pValue, pWhere);
        GameSettingData entry;
        // Named accepts an absent key, so the required name is checked here. Without this an
        // unnamed entry would pass as Core. An absent group simply stays None.
        if (!pValue.contains("name")) {
            Fail(pWhere, "missing \"name\"");
        }
        Named(pValue, "name", pWhere, "component", SettingNameFrom, entry.name);
        Named(pValue, "group", pWhere, "group", SettingGroupFrom, entry.group);
        if (const auto params = pValue.find("param"); params != pValue.end()) {
            if (!params->is_array()) {
                Fail(pWhere + "/param", "must be a list");
            }
            for (std::size_t i = 0; i < params->size(); ++i) {
                const std::string at = pWhere + "/param/" + std::to_string(i);
                const json& param = (*params)[i];
                Object(param, at);
                ParamData data;
                // Either value may be absent and then stays empty; the element is still added, so
                // later parameters keep their indexes.
                Text(param, "android", at, data.android);
                Text(param, "ios", at, data.ios);
                entry.param.push_back(std::move(data));
            }
        }
        return entry;
    }

  private:
    std::string_view mSource;
};

}  // namespace

GameSettingsObject GameSettingsObject::Parse(std::string_view pText, std::string_view pSource) {
    const Reader reader(pSource);
    json root;
    try {
        root = json::parse(pText);
    } catch (const json::exception& error) {
        // Its message names the line and column of the fault (or the number too large for a
        // double), after the library's own tag.
        std::string_view what = error.what();
        // Drops the leading tag. For "[x] bad" the closing bracket is at 2, so four characters go
        // and "bad" remains. The view points into the exception's own text, so it is copied into
        // the new message before this handler ends.
        if (const auto tagEnd = what.find("] "); what.starts_with('[') && tagEnd != what.npos) {
            what.remove_prefix(tagEnd + 2);
        }
        throw LuGameException(std::string(TLogger::kErrorPrefix) + std::string(pSource) + ": " +
                              std::string(what));
    }
    reader.Object(root, "");
    // Filled locally and returned only at the end, so a throw partway hands nothing to the caller.
    GameSettingsObject settings;
    if (const auto game = root.find("game"); game != root.end()) {
        reader.Object(*game, "/game");
        reader.Int(*game, "gameId", "/game", settings.game.gameId);
        reader.Int(*game, "version", "/game", settings.game.version);
        reader.Int(*game, "channelId", "/game", settings.game.channelId);
        reader.Int(*game, "subChannelId", "/game", settings.game.subChannelId);
    }
    if (const auto all = root.find("allSetting"); all != root.end()) {
        if (!all->is_array()) {
            reader.Fail("/allSetting", "must be a list");
        }
        settings.allSetting.reserve(all->size());
        for (std::size_t i = 0; i < all->size(); ++i) {
            settings.allSetting.push_back(reader.Entry((*all)[i], "/allSetting/" + std::to_string(i)));
        }
    }
    return settings;
}

const std::vector<const GameSettingData*>& GameSettingsObject::ad() const {
    // A flag rather than a test for an empty list, so settings without Ad entries are not scanned
    // again on each call.
    if (!mAdBuilt) {
        for (const GameSettingData& entry : allSetting) {
            if (entry.isAd()) {
                // These are addresses of elements in allSetting. Adding or removing entries after
                // the first call can leave them dangling, and the list is not rebuilt.
                sAd.push_back(&entry);
            }
        }
        mAdBuilt = true;
    }
    return sAd;
}

}  // namespace Vrel
