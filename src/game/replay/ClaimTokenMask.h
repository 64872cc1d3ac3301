#pragma once

#include <map>
#include <string>
#include <string_view>

namespace lumbra {

// A lotto win's id, in the service's list of the player's wins, is its claim token: whoever holds
// it can name the account the prize is paid to. A recording (and the problem report that carries
// one) keeps a stand-in in its place, the same stand-in for the same token all session long, so a
// replay pays out, and asks the service, exactly as the session did.
class ClaimTokenMask {
  public:
    // The reply's body with every win id replaced, for a reply to the player's wins; any other
    // reply, or one that is not JSON, as it came.
    std::string Masked(std::string_view url, std::string body);

  private:
    std::string StandInFor(const std::string& token);

    std::map<std::string, std::string> mStandIns;
};

}  // namespace lumbra
