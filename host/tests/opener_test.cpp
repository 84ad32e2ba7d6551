#include <gtest/gtest.h>

#include "opener.hpp"

using namespace pradelo::host;

TEST(Opener, OnlyWebMailAndPhoneLinksLeaveTheWindow) {
    struct Case { const char* url; bool openable; };
    const Case cases[] = {
        {"https://pradelo.com.br/ajuda", true},
        {"http://localhost:8080/", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:clinica@example.com?subject=Oi", true},
        {"tel:+5511999990000", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"pradelo://app/index.html", false},
        {"ftp://example.com/a", false},
        {"https:", false},
        {"https://", false},
        {"smb://server/share", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {" https://example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isOpenableUrl(c.url), c.openable);
    }
}

TEST(Opener, RefusesOutOfScopeUrlsBeforeAskingTheSystem) {
    EXPECT_THROW(openUrl("file:///etc/passwd"), std::runtime_error);
}
