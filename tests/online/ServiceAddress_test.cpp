// The service address setting and the addresses built from it.
#include "online/ServiceAddress.h"
#include "platform/VersionNumber.h"

#include "settings/Settings.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ServiceAddressTest, AcceptsSchemeHostAndPortOnly) {
    // Only http or https with a host and an optional port pass, with at most a trailing slash; a
    // path, query, user part, other scheme or missing host is refused.
    const std::pair<const char*, bool> cases[] = {
        {"https://corvane.marrowfield.example", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1:8080/", true},
        {"http://[::1]:8080", true},
        {"https://", false},
        {"http://:80", false},
        {"ftp://host", false},
        {"file:///etc/passwd", false},
        {"http://host/cgi-bin", false},
        {"http://host?x", false},
        {"http://user@host", false},
        {"host:80", false},
        {"", false},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(IsServiceAddress(address), valid) << address;
}

TEST(ServiceAddressTest, BuildsTheServiceAndSupportAddresses) {
    // The trailing slash is not doubled when the CGI path is appended.
    EXPECT_EQ(ServiceUrl("http://127.0.0.1:8080/"), "http://127.0.0.1:8080/cgi-bin/pwxp.cgi");
    EXPECT_EQ(OnlineSupportUrl("https://corvane.marrowfield.example"),
              std::string("https://corvane.marrowfield.example/cgi-bin/pwxp.cgi"
                          "?Action=OnlineSupport&Protocol=1.0&Application=Corvane&Version=") +
                  VersionNumber);
}

class ServiceAddressSettingTest : public test::TempDirTest {};

TEST_F(ServiceAddressSettingTest, DefaultsToOurHttpsAddressAndTakesAnOverride) {
    // The registry section the setting is read from.
    const std::string key =
        "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n";
    // No value gives the default, an accepted address is taken, and a refused one falls back to
    // the default.
    const std::pair<std::string, std::string> cases[] = {
        {"", kDefaultServiceAddress},
        {"\"ServiceAddress\"=\"http://127.0.0.1:8123\"\n", "http://127.0.0.1:8123"},
        {"\"ServiceAddress\"=\"file:///etc/passwd\"\n", kDefaultServiceAddress},
    };
    for (const auto& [value, expected] : cases) {
        // Each round writes the store afresh, with only the value under test.
        test::WriteFile(P("store.reg"), "Windows Registry Editor Version 5.00\n\n" + key + value);
        CSettings settings(RegistryStore(P("store.reg")), test::TestProgramPath);
        settings.Load();
        EXPECT_EQ(settings.ServiceAddress.Get(), expected) << value;
        ASSERT_FALSE(settings.Save());
        // After saving, the override address is in the store only in the round that set it.
        EXPECT_EQ(test::ReadFile(P("store.reg")).find("http://127.0.0.1:8123") != std::string::npos,
                  !value.empty() && expected != kDefaultServiceAddress);
    }
    // The default address itself uses https.
    EXPECT_TRUE(std::string(kDefaultServiceAddress).starts_with("https://"));
}

} // namespace
} // namespace corvane
