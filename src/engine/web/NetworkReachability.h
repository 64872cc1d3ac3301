#pragma once

#include <span>

namespace engine {

// How the device reaches a network, as a Unity-style engine reports it.
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// What one network interface address tells about reachability.
struct InterfaceAddress {
    bool up = false;        // configured up and with a running link
    bool loopback = false;  // the machine talking to itself
    // Only usable on the link itself (169.254.0.0/16, fe80::/10): what an interface gets when
    // nothing on the network answered it.
    bool linkLocal = false;
};

// A desktop has no carrier data network it can tell apart: any usable interface (wired, Wi-Fi or a
// phone's tethering alike) counts as the local area network. Usable means up, not loopback and
// with an address beyond its own link. It says a route may exist, not that a service answers.
NetworkReachability ReachabilityOf(std::span<const InterfaceAddress> addresses);
// The machine's interfaces now; NotReachable when they cannot be listed.
NetworkReachability CurrentNetworkReachability();

}  // namespace engine
