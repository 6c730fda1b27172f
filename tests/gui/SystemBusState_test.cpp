// Sleep, battery and metered network as logind, UPower and NetworkManager tell them. Each
// service is played by its dbusmock template on a private bus that stands for the system bus:
// the real services belong to the machine and cannot be driven in CI.
#include "platform/SystemState.h"
#include "support/DBusTestBus.h"
#include "support/TestEnv.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {
namespace {

const std::string kLogin = "org.freedesktop.login1";
const std::string kUPower = "org.freedesktop.UPower";
const std::string kNetwork = "org.freedesktop.NetworkManager";
const std::string kNetworkPath = "/org/freedesktop/NetworkManager";

struct SystemBusStateTest : ::testing::Test {
    void SetUp() override {
        static int count = 0;
        Bus = std::make_unique<TestBus>(TestHome() / ("system-bus-" + std::to_string(++count)));
        ASSERT_TRUE(Bus->Started()) << "dbus-daemon did not start";
        Environment.Set("DBUS_SYSTEM_BUS_ADDRESS", Bus->BusAddress().c_str());
    }
    void Start(const std::string& templateName, const std::string& busName) {
        ASSERT_TRUE(Bus->StartMockTemplate(templateName, busName, /*asSystemBus=*/true))
            << templateName << " did not start\n"
            << Bus->Logs();
    }
    bool Sleep(bool going) {
        return Bus->CallMock(kLogin, "/org/freedesktop/login1", "EmitSignal",
                             {"org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                              going ? "[<true>]" : "[<false>]"});
    }
    bool SetBattery(bool onBattery) {
        return Bus->CallMock(
            kUPower, "/org/freedesktop/UPower", "UpdateProperties",
            {kUPower, onBattery ? "{'OnBattery': <true>}" : "{'OnBattery': <false>}"});
    }
    // NetworkManager's NMMetered: 1 yes, 2 no, 3 guessed yes, 4 guessed no.
    bool SetMetered(unsigned value) {
        return Bus->CallMock(kNetwork, kNetworkPath, "UpdateProperties",
                             {kNetwork, "{'Metered': <uint32 " + std::to_string(value) + ">}"});
    }

    ScopedEnvironment Environment;
    std::unique_ptr<TestBus> Bus;
};

TEST_F(SystemBusStateTest, FollowsSleepBatteryAndMeteredNetwork) {
    Start("logind", kLogin);
    Start("upower", kUPower);
    Start("networkmanager", kNetwork);
    // The template knows no Metered property; a connection guessed metered is there at start.
    ASSERT_TRUE(
        Bus->CallMock(kNetwork, kNetworkPath, "AddProperty", {kNetwork, "Metered", "<uint32 3>"}));
    ASSERT_TRUE(SetBattery(true));

    const std::unique_ptr<SystemState> state = SystemBusState();
    EXPECT_TRUE(state->OnBattery()) << "read at start";
    EXPECT_TRUE(state->Metered()) << "read at start";
    EXPECT_FALSE(state->Sleeping());
    EXPECT_EQ(state->Resumes(), 0u);

    ASSERT_TRUE(Sleep(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->Sleeping(); }));
    EXPECT_EQ(state->Resumes(), 0u);
    ASSERT_TRUE(Sleep(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->Resumes() == 1; }));
    EXPECT_FALSE(state->Sleeping());

    ASSERT_TRUE(SetBattery(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state->OnBattery(); }));
    const struct {
        unsigned Value;
        bool Metered;
    } meteredCases[] = {{2, false}, {1, true}, {4, false}, {3, true}, {0, false}};
    for (const auto& c : meteredCases) {
        SCOPED_TRACE(c.Value);
        ASSERT_TRUE(SetMetered(c.Value));
        EXPECT_TRUE(QTest::qWaitFor([&] { return state->Metered() == c.Metered; }));
    }
}

TEST_F(SystemBusStateTest, WithoutTheServicesEveryAnswerIsNo) {
    Environment.Set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/corvane-bus");
    const std::unique_ptr<SystemState> noBus = SystemBusState();
    EXPECT_FALSE(noBus->OnBattery());
    Environment.Set("DBUS_SYSTEM_BUS_ADDRESS", Bus->BusAddress().c_str());
    const std::unique_ptr<SystemState> noServices = SystemBusState();
    EXPECT_FALSE(noServices->OnBattery());
    EXPECT_FALSE(noServices->Metered());
    EXPECT_FALSE(noServices->Sleeping());
    // A power service that comes later is read when it comes.
    Start("upower", kUPower);
    ASSERT_TRUE(SetBattery(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return noServices->OnBattery(); }));
}

} // namespace
} // namespace corvane::test
