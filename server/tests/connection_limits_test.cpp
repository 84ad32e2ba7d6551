// How many connections the listener holds: what the descriptor limit leaves, and each address's share.
#include <gtest/gtest.h>

#include "http/connection_limits.hpp"

using namespace pradelo::server::http;

// The middle rows fit a reserve of an eighth plus 24: 1024 - 128 - 24 = 872. The first row shows
// the floor of 8, where that reserve would exceed the limit, and the last two show the ceiling of
// 4096.
TEST(ConnectionLimits, LeaveDescriptorsForTheRestOfTheServer) {
    const struct {
        std::uint64_t descriptors;
        std::size_t connections;
    } cases[] = {{16, 8}, {64, 32}, {1024, 872}, {4096, 3560}, {20000, 4096}, {1048576, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptors);
        EXPECT_EQ(connectionCapFor(c.descriptors), c.connections);
    }
}

TEST(ConnectionLimits, EachAddressGetsItsShareAndTheTotalFills) {
    const auto first = boost::asio::ip::make_address("192.168.0.10");
    const auto second = boost::asio::ip::make_address("192.168.0.11");
    ConnectionCount count(4, 2);
    EXPECT_TRUE(count.open(first));
    EXPECT_TRUE(count.open(first));
    // A refused open must not take a place: 2 of 4 stay held, which leaves room for both of the
    // second address.
    EXPECT_FALSE(count.open(first));
    EXPECT_FALSE(count.full());
    EXPECT_TRUE(count.open(second));
    EXPECT_TRUE(count.open(second));
    EXPECT_TRUE(count.full());
    count.close(first);
    EXPECT_FALSE(count.full());
    EXPECT_TRUE(count.open(first));
}
