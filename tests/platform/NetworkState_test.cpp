// The connection state: some interface besides the loopback is up with an address.
#include "platform/NetworkState.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(NetworkStateTest, ConnectedOnlyThroughAnUpNonLoopbackInterfaceWithAnAddress) {
    // After the name, the fields read here as up, loopback and has-address, and each of the
    // interfaces that fail below lacks one of those three conditions.
    const InterfaceAddress loopback{"lo", true, true, true};
    const InterfaceAddress ethernet{"eth0", true, false, true};
    const InterfaceAddress down{"eth1", false, false, true};
    const InterfaceAddress linkOnly{"wlan0", true, false, false};
    EXPECT_FALSE(AnyConnectedInterface({}));
    EXPECT_FALSE(AnyConnectedInterface({loopback, down, linkOnly}));
    // One interface that meets all three is enough, whatever the others are.
    EXPECT_TRUE(AnyConnectedInterface({loopback, linkOnly, ethernet}));
}

TEST(NetworkStateTest, ListsTheLoopbackAsLoopback) {
    // The check runs only if an interface named "lo" is listed, so a system without one still
    // passes.
    for (const InterfaceAddress& entry : ListInterfaceAddresses()) {
        if (entry.Name == "lo") {
            EXPECT_TRUE(entry.Loopback);
        }
    }
}

} // namespace
} // namespace corvane
