/*
 * Turns the JSON text of the house video catalogue into entries that the rest of the ad code can
 * use. ReadAdCatalogue parses the text, then puts each entry through a chain of checks in which
 * the first failure decides the one problem line and drops the entry. The name and address checks
 * use nothing but their arguments, so other code can call them separately.
 */
#include "framework/ads/AdCatalogue.h"

#include "framework/core/json/MiJSON.h"

namespace Vrel {
namespace {

std::string_view LastSegment(std::string_view pAddress) {
    const std::size_t cut = pAddress.find_first_of("?#");
    pAddress = pAddress.substr(0, cut);
    const std::size_t slash = pAddress.rfind('/');
    return slash == std::string_view::npos ? pAddress : pAddress.substr(slash + 1);
}

// Only pText is folded to lower case, so pPrefix must be given in lower case.
bool StartsWithNoCase(std::string_view pText, std::string_view pPrefix) {
    if (pText.size() < pPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pPrefix.size(); ++i) {
        const char c =
            pText[i] >= 'A' && pText[i] <= 'Z' ? static_cast<char>(pText[i] - 'A' + 'a') : pText[i];
        if (c != pPrefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string AdUrlData::IconFile() const {
    return std::string(LastSegment(icon));
}

bool IsSafeFileName(std::string_view pName) {
    if (pName.empty() || pName.size() > 100 || pName.front() == '.') {
        return false;
    }
    for (const char c : pName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool IsWebAddress(std::string_view pAddress) {
    const std::size_t skip = StartsWithNoCase(pAddress, "https://")  ? 8
                             : StartsWithNoCase(pAddress, "http://") ? 7
                                                                     : 0;
    return skip > 0 && pAddress.size() > skip;
}

AdCatalogueRead ReadAdCatalogue(std::string_view pText) {
    AdCatalogueRead read;
    const MiJSONValue root = MiJSON::Deserialize(pText);
    const MiJSONValue::Array* ads = root["allAds"].As<MiJSONValue::Array>();
    if (!ads) {
        read.error = "the ad catalogue has no \"allAds\" list";
        return read;
    }
    // Set before the entries are looked at, so a list whose entries are all refused still counts
    // as read, with an empty allAds.
    read.ok = true;
    for (std::size_t i = 0; i < ads->size(); ++i) {
        const MiJSONValue& entry = (*ads)[i];
        auto text = [&entry](std::string_view key) {
            const std::string* value = entry[key].As<std::string>();
            return value ? *value : std::string();
        };
        AdUrlData ad{text("id"), text("url"), text("icon"), text("target")};
        const std::string where = "ad catalogue entry " + std::to_string(i) + ": ";
        // ".mp4" adds 4 characters, so an id may have 96 at most: one of 97 passes the name check
        // but makes a file name of 101.
        if (!IsSafeFileName(ad.id) || ad.VideoFile().size() > 100) {
            read.problems.push_back(where + "\"id\" is not a safe file name");
        } else if (!IsWebAddress(ad.url)) {
            read.problems.push_back(where + "\"url\" is not an http or https address");
        } else if (!IsWebAddress(ad.icon)) {
            // The icon and the video need different file names: id "x" with an icon ending in
            // "/x.mp4" would give both the name "x.mp4".
            read.problems.push_back(where + "\"icon\" is not an http or https address");
        } else if (!IsSafeFileName(ad.IconFile()) || ad.IconFile() == ad.VideoFile()) {
            read.problems.push_back(where + "\"icon\" does not end in a safe file name");
        } else {
            if (!ad.target.empty() && !IsWebAddress(ad.target)) {
                read.problems.push_back(where +
                                        "\"target\" is not an http or https address; it is not opened");
                ad.target.clear();
            }
            read.data.allAds.push_back(std::move(ad));
        }
    }
    return read;
}

}  // namespace Vrel
