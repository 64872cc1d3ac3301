#pragma once

#include "server/ServiceContext.h"
#include "server/ServiceExchange.h"
#include "server/StatisticsStore.h"

#include <string>

namespace lumbra::server {

// One function per endpoint, each in its own file; RouteTable.cpp lists which path reaches which.
ServiceReply HandleConfig(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleBind(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleIsBound(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleLogEvent(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleActivityMine(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleLotteryNumber(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleLotteryNumbers(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleLotteryWinners(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleLotteryUserWin(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleLotteryPaypal(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleMarquee(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleRedeem(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleUserInfo(const ServiceRequest& request, ServiceContext& context);
ServiceReply HandleUserInfo(const ServiceRequest& request, ServiceContext& context);

// The framework's statistics batches are not signed and are answered in the reporter's own reply
// form ({"errorCode": N, "message": ...}), so they are served beside the signed routes, not among them.
inline constexpr std::string_view kStatisticsBatchPath = "statistics/batch";
struct StatisticsReply {
    int httpStatus;
    std::string json;
};
StatisticsReply HandleStatisticsBatch(const std::string& body, StatisticsStore& store, int64_t nowMs);

}  // namespace lumbra::server
