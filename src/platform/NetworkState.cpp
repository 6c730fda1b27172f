// Network connection state from the interface list (getifaddrs).
#include "platform/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace corvane {

bool AnyConnectedInterface(const std::vector<InterfaceAddress>& interfaces) {
    // One qualifying entry is enough; an empty list, or one holding only loopback or address-less
    // entries, gives false.
    for (const InterfaceAddress& entry : interfaces)
        if (entry.Up && !entry.Loopback && entry.HasInternetAddress)
            return true;
    return false;
}

std::vector<InterfaceAddress> ListInterfaceAddresses() {
    std::vector<InterfaceAddress> list;
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0)
        return list;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        InterfaceAddress address;
        address.Name = entry->ifa_name ? entry->ifa_name : "";
        // Up needs both IFF_UP and IFF_RUNNING, so an interface that is enabled but not
        // operational counts as down.
        address.Up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        address.Loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // An entry may have a null ifa_addr; AF_UNSPEC then marks it, like non-IP families, as
        // having no Internet address.
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        address.HasInternetAddress = family == AF_INET || family == AF_INET6;
        list.push_back(std::move(address));
    }
    // The names were copied into std::string, so the system's list can be freed before returning.
    freeifaddrs(first);
    return list;
}

bool IsNetworkConnected() {
    return AnyConnectedInterface(ListInterfaceAddresses());
}

} // namespace corvane
