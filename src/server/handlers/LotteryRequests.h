#pragma once

#include "server/ServiceContext.h"
#include "server/ServiceExchange.h"
#include "server/lottery/LotteryStore.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumbra::server {

// What the lotto endpoints share: reading their queries and bodies, the checks every one of them
// makes, and the win record they answer with. A fault in a request is thrown and turned into its
// reply by LotteryAnswer.
class LotteryBadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class LotteryRefusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Runs `handle`, answering a bad request with 400 and a refusal with IsSuccessful false.
ServiceReply LotteryAnswer(const std::function<ServiceReply()>& handle);

std::string LotteryQuery(const ServiceRequest& request, const char* name);
nlohmann::json LotteryObjectBody(const std::string& body);
std::optional<std::string> LotteryString(const nlohmann::json& object, const char* name,
                                         std::size_t maxLength);
std::string LotteryRequiredString(const nlohmann::json& object, const char* name, std::size_t maxLength);
std::optional<int64_t> LotteryInteger(const nlohmann::json& object, const char* name);

void LotteryCheckApp(const std::string& appId, const ServiceContext& context);
void LotteryCheckAccount(const std::string& accountId, ServiceContext& context);
// An activity id as the service hands it out; anything else is an unknown activity.
int64_t LotteryActivityNumber(const std::string& text);

// A LotteryWinnerDto, members in wire order, under the id the caller may see.
nlohmann::ordered_json LotteryWinJson(const LotteryWin& win, const std::string& id,
                                      const std::string& baseUrl);
std::string LotteryAvatarPath(std::size_t index);

}  // namespace lumbra::server
