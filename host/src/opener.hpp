#pragma once
// Hands web, mail and phone links to the system's default handler, never to a shell.
#include <string>
#include <string_view>

namespace pradelo::host {

// Only mailto:, tel:, http:// and https:// may leave the window.
bool isOpenableUrl(std::string_view url);

// A mailto link keeps only its address and the to, cc, bcc, subject and body fields: others,
// such as attach, would have the mail program pick up local files. Other links unchanged.
std::string withMailFieldsOnly(std::string_view url);

// Throws std::runtime_error with a Portuguese message when the URL is out of scope or no
// handler accepts it.
void openUrl(const std::string& url);

}  // namespace pradelo::host
