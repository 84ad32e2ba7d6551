/*
 * Delivers one plain-text message, either over SMTP through libcurl or, when no SMTP address is
 * set, as an .eml file in the outbox folder. Both ways send the same text built by rfc822.
 * Failures of the transfer or the file are reported as false, so the caller decides what follows.
 */
#include "auth/mailer.hpp"

#include <curl/curl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>

#include "auth/crypto.hpp"
#include "log.hpp"

namespace pradelo::server::auth {

namespace {

// Takes what stands between the angle brackets, as SMTP wants the bare mailbox: in "Name <box>"
// they are at 5 and 9, giving the three characters "box". Without both brackets the text is
// returned whole.
std::string addressOnly(const std::string& mailbox) {
    const auto open = mailbox.find('<');
    const auto close = mailbox.find('>', open);
    if (open == std::string::npos || close == std::string::npos) return mailbox;
    return mailbox.substr(open + 1, close - open - 1);
}

// Header values never carry line breaks: an address or subject cannot add headers.
std::string headerSafe(std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

// An encoded word keeps the header ASCII even when the subject has accented letters.
std::string encodedSubject(const std::string& subject) { return "=?UTF-8?B?" + base64Encode(subject) + "?="; }

// The blank line after the last header is what separates headers from body.
std::string rfc822(const MailSettings& settings, const MailMessage& message) {
    return "From: " + headerSafe(settings.from) + "\r\nTo: " + headerSafe(message.to) + "\r\nSubject: " +
           encodedSubject(headerSafe(message.subject)) +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           message.text + "\r\n";
}

struct Upload {
    std::string data;
    std::size_t offset = 0;
};

// libcurl calls this until it returns 0, which marks the end of the message. With 2500 bytes and
// room for 1000, the calls return 1000, 1000, 500 and then 0.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t chunk = std::min(size * count, upload->data.size() - upload->offset);
    std::memcpy(buffer, upload->data.data() + upload->offset, chunk);
    upload->offset += chunk;
    return chunk;
}

}  // namespace

bool Mailer::send(const MailMessage& message) const {
    return settings_.smtpUrl.empty() ? writeOutbox(message) : sendSmtp(message);
}

bool Mailer::sendSmtp(const MailMessage& message) const {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return false;
    // libcurl keeps only a pointer to this, so it must outlive curl_easy_perform.
    Upload upload{rfc822(settings_, message)};
    const std::string from = "<" + addressOnly(settings_.from) + ">";
    const std::string to = "<" + headerSafe(message.to) + ">";
    curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_URL, settings_.smtpUrl.c_str());
    // Requires TLS: if the server cannot offer it, the transfer fails instead of carrying the
    // login and message in the clear.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // With no user set, no login is configured.
    if (!settings_.smtpUser.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, settings_.smtpUser.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, settings_.smtpPassword.c_str());
    }
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    // Limits the whole transfer, so a stalled server holds the calling thread for 30 seconds at
    // most.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    const CURLcode result = curl_easy_perform(curl.get());
    // The handle refers to this list without owning it, so it is freed by hand, and only after the
    // transfer has ended.
    curl_slist_free_all(recipients);
    if (result != CURLE_OK) {
        logLine(std::string("e-mail não enviado pelo SMTP: ") + curl_easy_strerror(result));
        return false;
    }
    return true;
}

bool Mailer::writeOutbox(const MailMessage& message) const {
    std::error_code error;
    // The error is not examined here: if the folder could not be made, opening the file below
    // fails and gives false.
    std::filesystem::create_directories(settings_.outbox, error);
    ::chmod(settings_.outbox.c_str(), 0700);
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    // Milliseconds first, so names sort by time; eight random hex digits keep messages of the same
    // millisecond apart.
    const auto path = settings_.outbox / (std::to_string(stamp) + "-" + hexEncode(randomBytes(4)) + ".eml");
    // Written under another name and renamed: whoever watches the folder never reads half a message.
    auto partial = path;
    partial += ".part";
    {
        // The inner block closes the file, and so flushes it, before the rename.
        std::ofstream file(partial, std::ios::binary);
        if (!file) return false;
        file << rfc822(settings_, message);
        if (!file) return false;
    }
    ::chmod(partial.c_str(), 0600);
    // Both names are in the same folder, so this is a plain rename within one file system and
    // never a copy.
    std::filesystem::rename(partial, path, error);
    if (error) return false;
    // Without a mail server the person installing reads the link here; the link itself is
    // the one thing they need, so it is printed, but never into the request log.
    logLine("e-mail para " + headerSafe(message.to) + " guardado em " + path.string() + "; link: " + message.link);
    return true;
}

}  // namespace pradelo::server::auth
