#pragma once
// Cleaning of the printed sheets a clinic shares with a patient's owner. The markup comes from
// a client and is shown to someone outside the clinic, so it is rebuilt from an allow-list
// rather than filtered by a deny-list: libxml2's HTML parser reads it, and only known text,
// layout, table, list and simple drawing elements are written back, with known attributes
// whose values are checked. Everything else goes: scripts, styles, frames, forms, event
// attributes, links other than http(s)/mailto/tel and images other than inline PNG/JPEG/WEBP.
#include <string>
#include <string_view>

namespace pradelo::server::records {

// The cleaned markup (a fragment, UTF-8). Never throws on hostile input.
std::string sanitizeSheetHtml(std::string_view html);

}  // namespace pradelo::server::records
