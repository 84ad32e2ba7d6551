/*
 * Parses a markup fragment into a libxml2 tree and writes a new string from that tree, so the
 * input text is never copied through as markup. sanitizeSheetHtml parses and finds the body;
 * writeNode and writeChildren then call each other down the tree, and each element is written,
 * unwrapped or dropped with its content. keptAttributes chooses the attributes through separate
 * checks for links, images, styles and other values, and appendEscaped encodes what is written.
 * The name lists are in lower case, so names must go through lowered before listed is asked.
 */
#include "records/html_sanitizer.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace pradelo::server::records {

namespace {

using namespace std::string_view_literals;

// HTML elements written back as they are (their attributes still checked).
constexpr std::array htmlElements = {
    "a"sv,       "abbr"sv,   "address"sv, "article"sv,  "aside"sv,   "b"sv,     "blockquote"sv, "br"sv,     "caption"sv,
    "code"sv,    "col"sv,    "colgroup"sv, "dd"sv,      "del"sv,     "div"sv,   "dl"sv,         "dt"sv,     "em"sv,
    "figcaption"sv, "figure"sv, "footer"sv, "h1"sv,     "h2"sv,      "h3"sv,    "h4"sv,         "h5"sv,     "h6"sv,
    "header"sv,  "hr"sv,     "i"sv,       "img"sv,      "ins"sv,     "label"sv, "li"sv,         "main"sv,   "mark"sv,
    "ol"sv,      "p"sv,      "pre"sv,     "s"sv,        "section"sv, "small"sv, "span"sv,       "strong"sv, "sub"sv,
    "sup"sv,     "table"sv,  "tbody"sv,   "td"sv,       "tfoot"sv,   "th"sv,    "thead"sv,      "tr"sv,     "u"sv,
    "ul"sv};
// Elements without content or end tag.
constexpr std::array voidElements = {"br"sv, "col"sv, "hr"sv, "img"sv};
// Simple drawings (charts, icons) as the print pages draw them: shapes and text, nothing that
// loads, links, animates or embeds.
constexpr std::array svgElements = {"circle"sv, "desc"sv, "ellipse"sv, "g"sv,     "line"sv,  "path"sv, "polygon"sv,
                                    "polyline"sv, "rect"sv, "svg"sv,   "text"sv, "title"sv, "tspan"sv};
// Elements that go with everything inside them; any other unknown element is dropped but its
// content kept.
constexpr std::array droppedWithContent = {
    "applet"sv, "audio"sv,  "base"sv,     "button"sv, "canvas"sv,   "datalist"sv, "embed"sv,  "form"sv,   "frame"sv,
    "frameset"sv, "head"sv, "iframe"sv,   "input"sv,  "link"sv,     "math"sv,     "meta"sv,   "noembed"sv, "noframes"sv,
    "noscript"sv, "object"sv, "option"sv, "param"sv,  "picture"sv,  "script"sv,   "select"sv, "source"sv, "style"sv,
    "template"sv, "textarea"sv, "title"sv, "track"sv, "video"sv,    "xml"sv};

// href and src are not listed because keptAttributes checks them separately, on a and img only. A
// name that is not here, such as id or onclick, is not written on an HTML element.
constexpr std::array htmlAttributes = {"align"sv, "alt"sv,  "class"sv, "colspan"sv, "dir"sv,   "height"sv, "lang"sv,
                                       "rowspan"sv, "scope"sv, "span"sv, "start"sv, "style"sv, "title"sv, "valign"sv,
                                       "width"sv};
// Spelled in lower case because names are lowered before the lookup: viewBox is matched and
// written as viewbox, which an HTML parser turns back into viewBox inside an svg. With no href in
// the list, a drawing cannot point anywhere.
constexpr std::array svgAttributes = {
    "class"sv,        "cx"sv,           "cy"sv,            "d"sv,           "dominant-baseline"sv, "dx"sv,
    "dy"sv,           "fill"sv,         "fill-opacity"sv,  "fill-rule"sv,   "font-family"sv,       "font-size"sv,
    "font-weight"sv,  "height"sv,       "opacity"sv,       "points"sv,      "preserveaspectratio"sv, "r"sv,
    "role"sv,         "rx"sv,           "ry"sv,            "stroke"sv,      "stroke-dasharray"sv,  "stroke-linecap"sv,
    "stroke-linejoin"sv, "stroke-opacity"sv, "stroke-width"sv, "style"sv,   "text-anchor"sv,       "transform"sv,
    "viewbox"sv,      "width"sv,        "x"sv,             "x1"sv,          "x2"sv,                "xmlns"sv,
    "y"sv,            "y1"sv,           "y2"sv};
// Style properties of a printed sheet's look; a value still must pass safeStyleValue.
constexpr std::array styleProperties = {
    "background-color"sv, "border"sv,        "border-bottom"sv,  "border-collapse"sv, "border-color"sv,
    "border-left"sv,      "border-radius"sv, "border-right"sv,   "border-spacing"sv,  "border-style"sv,
    "border-top"sv,       "border-width"sv,  "break-after"sv,    "break-before"sv,    "break-inside"sv,
    "color"sv,            "display"sv,       "fill"sv,           "float"sv,           "font"sv,
    "font-family"sv,      "font-size"sv,     "font-style"sv,     "font-variant-numeric"sv, "font-weight"sv,
    "gap"sv,              "height"sv,        "letter-spacing"sv, "line-height"sv,     "list-style"sv,
    "list-style-type"sv,  "margin"sv,        "margin-bottom"sv,  "margin-left"sv,     "margin-right"sv,
    "margin-top"sv,       "max-height"sv,    "max-width"sv,      "min-height"sv,      "min-width"sv,
    "opacity"sv,          "overflow-wrap"sv, "padding"sv,        "padding-bottom"sv,  "padding-left"sv,
    "padding-right"sv,    "padding-top"sv,   "page-break-after"sv, "page-break-before"sv, "page-break-inside"sv,
    "stroke"sv,           "stroke-width"sv,  "text-align"sv,     "text-decoration"sv, "text-indent"sv,
    "text-transform"sv,   "vertical-align"sv, "white-space"sv,   "width"sv,           "word-break"sv};

// Counted from 0 at the children of the body, with unwrapped elements included, so it also bounds
// the recursion. Text directly inside an element at depth 200 is still written; elements inside it
// are not.
constexpr int maxDepth = 200;  // deeper markup is dropped rather than followed

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// UTF-8 bytes would be where char is signed.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The text as a browser compares it: lower case, without the blanks and control characters a
// browser skips inside a scheme ("java\tscript:").
std::string compact(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) continue;
        out.push_back(static_cast<char>(std::tolower(c)));
    }
    return out;
}

// Looks for the words anywhere in the compacted value, so "URL ( x )" becomes "url(x)" and is
// refused. Backslashes and comment openers are refused outright because CSS could use them to
// disguise a word: "u\72l(" means "url(" to a browser but would not match the list.
bool dangerousText(std::string_view value) {
    const std::string flat = compact(value);
    for (const auto word : {"javascript:"sv, "vbscript:"sv, "data:text"sv, "url("sv, "expression"sv, "@import"sv,
                            "behavior"sv, "-moz-binding"sv, "<"sv, "\\"sv, "/*"sv}) {
        if (flat.find(word) != std::string::npos) return true;
    }
    return false;
}

bool safeLink(std::string_view href) {
    const std::string flat = compact(href);
    return flat.starts_with("https://") || flat.starts_with("http://") || flat.starts_with("mailto:") || flat.starts_with("tel:");
}

// Checks the alphabet only, not the padding or the decoded bytes. That is enough to keep quotes,
// angle brackets and further URL parameters out of the data.
bool base64Text(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '/' || c == '=' || c == '\r' || c == '\n' || c == ' ';
    });
}

// The prefix is compared without regard to case, but the data after it is left alone because
// base64 is case-sensitive. A bare prefix with no data fails the size test, and an SVG data image
// matches no prefix.
bool safeImageSource(std::string_view src) {
    for (const auto prefix : {"data:image/png;base64,"sv, "data:image/jpeg;base64,"sv, "data:image/webp;base64,"sv}) {
        if (src.size() > prefix.size() && lowered(src.substr(0, prefix.size())) == prefix) return base64Text(src.substr(prefix.size()));
    }
    return false;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Only listed properties whose values load nothing and run nothing; the rest of the rule goes.
std::string safeStyle(std::string_view style) {
    std::string out;
    while (!style.empty()) {
        // Cuts at every semicolon, even one inside quotes, and checks each piece on its own. The
        // last piece has no semicolon, so style becomes empty and the loop ends.
        const auto end = style.find(';');
        const auto declaration = style.substr(0, end);
        style = end == std::string_view::npos ? std::string_view() : style.substr(end + 1);
        const auto colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string property = lowered(trimmed(declaration.substr(0, colon)));
        const auto value = trimmed(declaration.substr(colon + 1));
        if (value.empty() || !listed(styleProperties, property) || dangerousText(value)) continue;
        // Font names with spaces need quotes, so font-family and font are exempt here;
        // appendEscaped later encodes their double quotes for the attribute.
        if (value.find_first_of("\"'{}") != std::string_view::npos && property != "font-family" && property != "font") continue;
        // The rule is rebuilt from the accepted pieces: "COLOR: red; position: fixed; width:5px"
        // comes out as "color: red; width: 5px".
        if (!out.empty()) out += "; ";
        out += property;
        out += ": ";
        out += value;
    }
    return out;
}

// The parser has already decoded entities, so "&lt;b&gt;" in the input arrives here as "<b>" and
// would turn into a real tag if it were not escaped again. Double quotes matter only in
// attributes, which are always written between double quotes.
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (attribute) out += "&quot;";
                else out.push_back(c);
                break;
            default: out.push_back(c);
        }
    }
}

std::string_view nameOf(const xmlNode* node) { return node->name ? reinterpret_cast<const char*>(node->name) : ""sv; }

// libxml2 allocates the returned string, and the unique_ptr releases it with xmlFree. An attribute
// without a value gives null, read here as empty text.
std::string attributeValue(xmlNode* node, xmlAttr* attribute) {
    std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlNodeListGetString(node->doc, attribute->children, 1), xmlFree);
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

// The attributes kept for an element, already checked, as they are written after its name.
std::string keptAttributes(xmlNode* node, std::string_view element, bool svg) {
    std::string out;
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        // An xmlAttr begins with the same fields as an xmlNode, the name among them, which is what
        // lets nameOf read it through the cast.
        const std::string name = lowered(nameOf(reinterpret_cast<xmlNode*>(attribute)));
        std::string value = attributeValue(node, attribute);
        bool keep = false;
        // The specific checks come before the general lists. style is in both lists but is settled
        // by safeStyle first, so one refused declaration costs only itself and not the whole
        // attribute. A src on anything but img falls through to the lists, is not found and goes.
        if (element == "a" && name == "href") {
            keep = safeLink(value);
        } else if (element == "img" && name == "src") {
            keep = safeImageSource(value);
        } else if (name == "style") {
            value = safeStyle(value);
            keep = !value.empty();
        } else if (svg ? listed(svgAttributes, name) : listed(htmlAttributes, name)) {
            keep = !dangerousText(value);
        }
        if (!keep) continue;
        out += ' ';
        out += name;
        out += "=\"";
        appendEscaped(out, value, true);
        out += '"';
    }
    return out;
}

// Declared ahead because writeNode and writeChildren call each other.
void writeChildren(xmlNode* parent, std::string& out, bool svg, int depth);

void writeNode(xmlNode* node, std::string& out, bool svg, int depth) {
    if (node->type == XML_TEXT_NODE) {
        if (node->content) appendEscaped(out, reinterpret_cast<const char*>(node->content), false);
        return;
    }
    if (node->type != XML_ELEMENT_NODE || depth > maxDepth) return;  // comments, instructions, CDATA
    const std::string name = lowered(nameOf(node));
    // Once an svg is entered, everything below it is judged by the drawing lists. That is why a
    // title survives inside a drawing, while elsewhere it is dropped with its content.
    const bool inSvg = svg || name == "svg";
    if (inSvg) {
        // Inside a drawing anything unknown may load or run something (foreignObject, use, animate).
        if (!listed(svgElements, name)) return;
    } else if (listed(droppedWithContent, name)) {
        return;
    } else if (!listed(htmlElements, name)) {
        // Only the tag is lost: <center><b>x</b></center> comes out as <b>x</b>, and the children
        // still pass every check.
        writeChildren(node, out, false, depth + 1);
        return;
    }
    if (name == "img") {
        // An image that would load from elsewhere tells a third party the sheet was opened.
        const xmlChar* src = xmlGetProp(node, reinterpret_cast<const xmlChar*>("src"));
        // keptAttributes repeats this test for the attribute; here it decides on the whole
        // element, so no img is written without a source.
        const bool inline_ = src && safeImageSource(reinterpret_cast<const char*>(src));
        xmlFree(const_cast<xmlChar*>(src));
        if (!inline_) return;
    }
    out += '<';
    out += name;
    out += keptAttributes(node, name, inSvg);
    out += '>';
    // Inside a drawing each element gets an end tag, because an unclosed circle would take the
    // shapes after it as its children.
    if (!inSvg && listed(voidElements, name)) return;
    writeChildren(node, out, inSvg, depth + 1);
    out += "</";
    out += name;
    out += '>';
}

void writeChildren(xmlNode* parent, std::string& out, bool svg, int depth) {
    for (xmlNode* child = parent->children; child; child = child->next) writeNode(child, out, svg, depth);
}

// Searches this node and its following siblings only, not their children.
xmlNode* findElement(xmlNode* node, std::string_view name) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && lowered(nameOf(node)) == name) return node;
    }
    return nullptr;
}

}  // namespace

std::string sanitizeSheetHtml(std::string_view html) {
    if (html.empty()) return {};
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    // Opened in a body, so that nothing of the fragment is taken for the head (which goes).
    const std::string page = "<!DOCTYPE html><html><body>" + std::string(html);
    // The tree is freed on every return path; the output holds its own copies of the text, so
    // nothing in it refers to the tree afterwards.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8", options), xmlFreeDoc);
    if (!document) return {};
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (!root) return {};
    std::string out;
    xmlNode* container = lowered(nameOf(root)) == "html" ? findElement(root->children, "body") : nullptr;
    // Only the children of the body are written, which keeps the result a fragment without html or
    // body tags. An html root without a body gives an empty string, and a root of another name is
    // written as a node itself.
    if (container) writeChildren(container, out, false, 0);
    else if (lowered(nameOf(root)) != "html") writeNode(root, out, false, 0);
    return out;
}

}  // namespace pradelo::server::records
