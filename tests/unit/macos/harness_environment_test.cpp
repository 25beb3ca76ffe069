#include "platform/macos/harness_environment.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

TEST(MacHarnessEnvironment, ProxyAddressesGiveHostAndPort) {
    struct Case {
        const char* address;
        std::optional<ProxyEndpoint> endpoint;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8443", ProxyEndpoint{"127.0.0.1", "8443"}},
        {"http://127.0.0.1:8443/", ProxyEndpoint{"127.0.0.1", "8443"}},
        {"http://proxy.local:3128", ProxyEndpoint{"proxy.local", "3128"}},
        {"http://[::1]:8080", ProxyEndpoint{"::1", "8080"}},
        {"http://127.0.0.1", std::nullopt},
        {"http://127.0.0.1:", std::nullopt},
        {"http://127.0.0.1:0", std::nullopt},
        {"http://127.0.0.1:65536", std::nullopt},
        {"http://127.0.0.1:80a", std::nullopt},
        {"http://:80", std::nullopt},
        {"http://user@host:80", std::nullopt},
        {"http://[::1]8080", std::nullopt},
        {"https://127.0.0.1:8443", std::nullopt},
        {"socks5://127.0.0.1:1080", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = parse_proxy_address(c.address);
        if (c.endpoint) {
            ASSERT_TRUE(parsed) << c.address << ": " << parsed.error().message;
            EXPECT_EQ(*parsed, *c.endpoint) << c.address;
        } else {
            EXPECT_FALSE(parsed) << c.address;
        }
    }
}

TEST(MacHarnessEnvironment, PemCertificateBecomesItsDerBytes) {
    // "0\x82\x01\x0a" + "hi" in base64, wrapped like a PEM file, with text around it.
    const char* pem =
        "subject=CN = tallyhop.app\n"
        "-----BEGIN CERTIFICATE-----\n"
        "MIIBCmhp\n"
        "-----END CERTIFICATE-----\n"
        "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    auto der = der_from_pem(pem);
    ASSERT_TRUE(der) << der.error().message;
    EXPECT_EQ(*der, std::string("0\x82\x01\x0ahi", 6));

    auto padded = der_from_pem("-----BEGIN CERTIFICATE-----\r\nYQ==\r\n-----END CERTIFICATE-----");
    ASSERT_TRUE(padded);
    EXPECT_EQ(*padded, "a");
}

TEST(MacHarnessEnvironment, BrokenPemIsAnErrorNotGarbage) {
    const char* cases[] = {
        "",
        "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n",
        "-----BEGIN CERTIFICATE-----\nAAAA\n",
        "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n",
        "-----BEGIN CERTIFICATE-----\nAA*A\n-----END CERTIFICATE-----\n",
        "-----BEGIN CERTIFICATE-----\nAAA\n-----END CERTIFICATE-----\n",
        "-----BEGIN CERTIFICATE-----\nA===\n-----END CERTIFICATE-----\n",
        "-----BEGIN CERTIFICATE-----\nYQ==YQ==\n-----END CERTIFICATE-----\n",
    };
    for (const char* pem : cases) {
        EXPECT_FALSE(der_from_pem(pem)) << pem;
    }
}

}  // namespace
}  // namespace tallyhop::platform::macos
