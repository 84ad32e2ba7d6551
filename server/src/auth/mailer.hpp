#pragma once
// Sends the account e-mails: through SMTP when configured, otherwise into the outbox folder
// of the data directory (one file per message) with the link printed on the console.
#include <filesystem>
#include <string>

namespace pradelo::server::auth {

struct MailMessage {
    std::string to;
    std::string subject;
    std::string text;  // plain text, UTF-8
    std::string link;  // the action link inside the text
};

struct MailSettings {
    std::string smtpUrl;
    std::string smtpUser;
    std::string smtpPassword;
    std::string from;
    std::filesystem::path outbox;
};

class Mailer {
public:
    explicit Mailer(MailSettings settings) : settings_(std::move(settings)) {}
    // False when the message could not be handed over.
    bool send(const MailMessage& message) const;

private:
    bool sendSmtp(const MailMessage& message) const;
    bool writeOutbox(const MailMessage& message) const;

    MailSettings settings_;
};

}  // namespace pradelo::server::auth
