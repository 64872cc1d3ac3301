/*
 * Lists the interface addresses with getifaddrs, reduces each IPv4 or IPv6 one to three flags, and
 * lets ReachabilityOf judge them. That judgement makes no system calls and depends only on the
 * list it is given.
 */
#include "engine/web/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

bool IsLinkLocal(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        const auto& ip = reinterpret_cast<const sockaddr_in&>(address);
        return (ntohl(ip.sin_addr.s_addr) & 0xFFFF0000u) == 0xA9FE0000u;  // 169.254.0.0/16
    }
    // Whatever is not IPv4 is read as IPv6, so the caller must have filtered out other families.
    const auto& ip = reinterpret_cast<const sockaddr_in6&>(address);
    // A /10 prefix is one full byte and two bits of the next: febf passes (0xBF & 0xC0 = 0x80),
    // fec0 does not.
    return ip.sin6_addr.s6_addr[0] == 0xFE && (ip.sin6_addr.s6_addr[1] & 0xC0) == 0x80;  // fe80::/10
}

}  // namespace

NetworkReachability ReachabilityOf(std::span<const InterfaceAddress> addresses) {
    for (const InterfaceAddress& address : addresses) {
        if (address.up && !address.loopback && !address.linkLocal) {
            return NetworkReachability::ViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

NetworkReachability CurrentNetworkReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    // Frees the whole list on leaving the function; `entry` only borrows from it.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(list, &freeifaddrs);
    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An entry may carry no address at all, and other families would be misread by
        // IsLinkLocal.
        if (entry->ifa_addr == nullptr ||
            (entry->ifa_addr->sa_family != AF_INET && entry->ifa_addr->sa_family != AF_INET6)) {
            continue;
        }
        InterfaceAddress address;
        address.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        address.linkLocal = IsLinkLocal(*entry->ifa_addr);
        addresses.push_back(address);
    }
    return ReachabilityOf(addresses);
}

}  // namespace engine
