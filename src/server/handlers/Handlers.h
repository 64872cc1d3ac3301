#pragma once

#include "server/ServiceContext.h"
#include "server/ServiceExchange.h"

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

}  // namespace lumbra::server
