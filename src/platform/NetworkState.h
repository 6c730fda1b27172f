// Whether the computer is connected to a network: some interface other than the loopback is up
// and has an IPv4 or IPv6 address. Says nothing about reaching a particular server.
#pragma once

#include <string>
#include <vector>

namespace corvane {

// One address of one interface, as the system lists them.
struct InterfaceAddress {
    std::string Name;
    bool Up = false;
    bool Loopback = false;
    bool HasInternetAddress = false; // IPv4 or IPv6
};

// True when an entry of `interfaces` is up, not the loopback, and has an address.
bool AnyConnectedInterface(const std::vector<InterfaceAddress>& interfaces);

// The system's interface addresses (getifaddrs); empty when they cannot be listed.
std::vector<InterfaceAddress> ListInterfaceAddresses();

// AnyConnectedInterface of the system's list.
bool IsNetworkConnected();

} // namespace corvane
