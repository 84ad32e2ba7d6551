/*
 * Fixes which links may be handed to the system and in what form. isOpenableUrl decides by scheme
 * and characters, withMailFieldsOnly trims what a mail link may carry, and openUrl must throw for
 * a link outside that scope.
 */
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

TEST(Opener, MailLinksKeepOnlyTheirAddressAndMessageFields) {
    struct Case { const char* url; const char* sent; };
    // Field names are decoded and lower-cased only for the comparison; the kept text goes out as
    // written. So `%61ttach` is recognised as attach and dropped, while `%73ubject` passes
    // unchanged. An encoded `%26` inside a value doesn't start a new field. Empty fields and the
    // fragment go, as does the `?` when no field is left. Links other than mail pass through
    // whole.
    const Case cases[] = {
        {"mailto:clinica@example.com", "mailto:clinica@example.com"},
        {"mailto:a@x.br?subject=Oi&body=Ol%C3%A1&cc=b@x.br&bcc=c@x.br&to=d@x.br",
         "mailto:a@x.br?subject=Oi&body=Ol%C3%A1&cc=b@x.br&bcc=c@x.br&to=d@x.br"},
        {"mailto:x@x.br?attach=/etc/passwd", "mailto:x@x.br"},
        {"mailto:x@x.br?subject=Oi&attach=/etc/passwd&body=b", "mailto:x@x.br?subject=Oi&body=b"},
        {"mailto:x@x.br?attach=/etc/passwd&subject=Oi", "mailto:x@x.br?subject=Oi"},
        {"MAILTO:x@x.br?ATTACHMENT=/etc/passwd&SUBJECT=Oi", "MAILTO:x@x.br?SUBJECT=Oi"},
        {"mailto:x@x.br?%61ttach=/etc/passwd", "mailto:x@x.br"},
        {"mailto:x@x.br?%73ubject=Oi", "mailto:x@x.br?%73ubject=Oi"},
        {"mailto:x@x.br?subject=a%26attach%3D/etc/passwd", "mailto:x@x.br?subject=a%26attach%3D/etc/passwd"},
        {"mailto:x@x.br?subject=Oi#attach=/etc/passwd", "mailto:x@x.br?subject=Oi"},
        {"mailto:x@x.br?&&subject=Oi&", "mailto:x@x.br?subject=Oi"},
        {"mailto:?to=x@x.br&x-attach=1", "mailto:?to=x@x.br"},
        {"https://exemplo.com.br/?attach=1", "https://exemplo.com.br/?attach=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(withMailFieldsOnly(c.url), c.sent);
    }
}

TEST(Opener, RefusesOutOfScopeUrlsBeforeAskingTheSystem) {
    EXPECT_THROW(openUrl("file:///etc/passwd"), std::runtime_error);
}
