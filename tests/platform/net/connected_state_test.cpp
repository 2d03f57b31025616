#include "platform/net/connected_state.h"

#include <gtest/gtest.h>

TEST(ConnectedState, RecognisesLoopbackGatewayHosts) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {{"127.0.0.1", true},
                          {"127.0.0.1:8443", true},
                          {"127.8.9.1", true},
                          {"localhost", true},
                          {"LOCALHOST:80", true},
                          {"[::1]:443", true},
                          {"::1", true},
                          {"10.0.0.1", false},
                          {"gateway.example", false},
                          {"128.0.0.1:80", false},
                          {"", false},
                          {"https://127.0.0.1:9/x", true}};
    for (const Case& c : cases)
        EXPECT_EQ(net::isLoopbackHost(QString::fromLatin1(c.host)), c.loopback) << c.host;
}

TEST(ConnectedState, ALoopbackGatewayNeedsNoInterface) {
    net::ScopedInterfaceProbe offline([] { return false; });
    EXPECT_TRUE(net::isConnected(QStringLiteral("127.0.0.1:4430")));
    EXPECT_FALSE(net::isConnected(QStringLiteral("gateway.example")));
}

TEST(ConnectedState, ARemoteGatewayFollowsTheProbe) {
    {
        net::ScopedInterfaceProbe online([] { return true; });
        EXPECT_TRUE(net::isConnected(QStringLiteral("gateway.example")));
    }
    // The real probe is back once the replacement goes.
    EXPECT_EQ(net::isConnected(QStringLiteral("gateway.example")), net::anyNonLoopbackInterfaceUp());
}
