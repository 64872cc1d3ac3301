#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vrel {

// One house video of the fallback catalogue.
struct AdUrlData {
    std::string id;      // the cache file is id + ".mp4"
    std::string url;     // the video's download address
    std::string icon;    // the icon's address; its last path segment names the cached icon
    std::string target;  // opened when the player taps the advert; empty when not http(s)

    std::string VideoFile() const { return id + ".mp4"; }
    std::string IconFile() const;
};

struct AdAllData {
    std::vector<AdUrlData> allAds;
};

// The catalogue is outside input: its names become file names in the data folder and its
// addresses are fetched or opened. An entry whose file names are not plain safe names or whose
// video or icon address is not http(s) is left out (a target that is not http(s) is cleared), with a line
// naming the entry and the field.
struct AdCatalogueRead {
    bool ok = false;
    std::string error;  // why the text is not a catalogue at all
    AdAllData data;
    std::vector<std::string> problems;
};
AdCatalogueRead ReadAdCatalogue(std::string_view pText);

// Letters, digits, '.', '_' and '-', not starting with '.', at most 100 characters.
bool IsSafeFileName(std::string_view pName);
bool IsWebAddress(std::string_view pAddress);

}  // namespace Vrel
