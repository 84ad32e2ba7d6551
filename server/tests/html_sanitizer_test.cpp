/*
 * Checks sanitizeSheetHtml against a table of markup and expected results, then against broken and
 * very deeply nested input. The table covers both directions: scripts, outside addresses and
 * unknown attributes must go, while the tables, lists, inline images and links that sheets use
 * must come back.
 */
#include "records/html_sanitizer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pradelo::server::records {
namespace {

// One row of the table. To cover a new rule, add a row; the test below runs over the whole array.
struct Case {
    // Shown when the row fails, so it should tell the rows apart.
    const char* name;
    const char* markup;
    // The full expected output, compared exactly, so it also fixes how kept markup is written:
    // viewBox comes back as viewbox, and title='a"b' comes back in double quotes with the inner
    // one as &quot;. Removed elements differ as well: script goes with its text, while blink loses
    // its tags and keeps "oi".
    const char* cleaned;
};

// Hostile markup goes, whatever its disguise; the sheets' own markup stays as written.
const Case cases[] = {
    {"script", "<p>a</p><script>alert(1)</script><p>b</p>", "<p>a</p><p>b</p>"},
    {"event attribute", "<div onclick=\"x()\" class=\"c\">t</div>", "<div class=\"c\">t</div>"},
    {"onerror image", "<img src=\"x\" onerror=\"alert(1)\">", ""},
    {"external image", "<img src=\"https://tracker.example/p.png\">", ""},
    {"inline image kept", "<img src=\"data:image/png;base64,iVBORw0KGgo=\" alt=\"logo\">",
     "<img src=\"data:image/png;base64,iVBORw0KGgo=\" alt=\"logo\">"},
    {"svg image source", "<img src=\"data:image/svg+xml;base64,PHN2Zz4=\">", ""},
    {"javascript link", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
    {"entity-encoded javascript", "<a href=\"&#106;ava&#x73;cript&colon;alert(1)\">x</a>", "<a>x</a>"},
    {"javascript with blanks", "<a href=\" java\tscript:alert(1)\">x</a>", "<a>x</a>"},
    {"allowed links", "<a href=\"https://a.example/\">w</a><a href=\"tel:+5511\">t</a><a href=\"mailto:a@b.c\">m</a>",
     "<a href=\"https://a.example/\">w</a><a href=\"tel:+5511\">t</a><a href=\"mailto:a@b.c\">m</a>"},
    {"style url", "<p style=\"color: red; background: url(https://x/y)\">t</p>", "<p style=\"color: red\">t</p>"},
    {"style expression", "<p style=\"width: expression(alert(1))\">t</p>", "<p>t</p>"},
    {"style escapes", "<p style=\"color: r\\65 d\">t</p>", "<p>t</p>"},
    {"style element", "<style>@import url(x);</style><p>t</p>", "<p>t</p>"},
    {"svg with script", "<svg viewBox=\"0 0 10 10\"><script>alert(1)</script><rect width=\"5\" height=\"5\" fill=\"#000\"></rect></svg>",
     "<svg viewbox=\"0 0 10 10\"><rect width=\"5\" height=\"5\" fill=\"#000\"></rect></svg>"},
    {"svg foreignObject", "<svg><foreignObject><iframe src=\"x\"></iframe><p>t</p></foreignObject><circle r=\"2\"></circle></svg>",
     "<svg><circle r=\"2\"></circle></svg>"},
    {"svg use and event", "<svg><use href=\"https://x/#a\"></use><path d=\"M0 0\" onload=\"x()\"></path></svg>",
     "<svg><path d=\"M0 0\"></path></svg>"},
    {"frames and forms", "<iframe src=\"https://x\"></iframe><form action=\"https://x\"><input value=\"a\"></form><p>t</p>", "<p>t</p>"},
    {"object", "<object data=\"x\"><param name=\"a\"></object><p>t</p>", "<p>t</p>"},
    {"embed", "<p>t</p><embed src=\"x\">", "<p>t</p>"},
    {"unknown element unwrapped", "<blink>oi</blink>", "oi"},
    {"comment", "<p>a<!-- <script>x</script> --></p>", "<p>a</p>"},
    {"text escaped", "<p>1 &lt; 2 &amp; 3 &gt; 2</p>", "<p>1 &lt; 2 &amp; 3 &gt; 2</p>"},
    {"quote in attribute", "<p title='a\"b'>t</p>", "<p title=\"a&quot;b\">t</p>"},
    {"table and list kept",
     "<table class=\"t\"><thead><tr><th colspan=\"2\">A</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>"
     "<ul><li>x</li></ul><ol start=\"3\"><li>y</li></ol>",
     "<table class=\"t\"><thead><tr><th colspan=\"2\">A</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>"
     "<ul><li>x</li></ul><ol start=\"3\"><li>y</li></ol>"},
    {"layout kept", "<div class=\"sheet\"><h2>Cardápio</h2><p>Linha<br>outra</p><hr></div>",
     "<div class=\"sheet\"><h2>Cardápio</h2><p>Linha<br>outra</p><hr></div>"},
    {"meta refresh and base", "<meta http-equiv=\"refresh\" content=\"0;url=https://x\"><base href=\"https://x/\"><p>t</p>", "<p>t</p>"},
    {"unknown attribute", "<p id=\"x\" data-x=\"1\" formaction=\"y\">t</p>", "<p>t</p>"},
};

TEST(HtmlSanitizer, KeepsTheAllowListAndDropsTheRest) {
    // EXPECT_EQ does not stop the loop, so one run reports each failing row.
    for (const auto& c : cases) EXPECT_EQ(sanitizeSheetHtml(c.markup), c.cleaned) << c.name;
}

TEST(HtmlSanitizer, SurvivesBrokenAndDeepMarkup) {
    EXPECT_EQ(sanitizeSheetHtml(""), "");
    // Elements left open are closed from the inside out: b before p.
    EXPECT_EQ(sanitizeSheetHtml("<p>open <b>bold"), "<p>open <b>bold</b></p>");
    std::string deep;
    // Five thousand open elements would strain a parser or writer that recurses once per level.
    // None is closed, so the script added next sits at the deepest point.
    for (int i = 0; i < 5000; ++i) deep += "<div>";
    deep += "x<script>y</script>";
    const std::string cleaned = sanitizeSheetHtml(deep);
    // Only the absence of the script is checked. How many of the nested elements survive is left
    // open, so a depth limit in the sanitizer would not break this test.
    EXPECT_EQ(cleaned.find("script"), std::string::npos);
}

}  // namespace
}  // namespace pradelo::server::records
