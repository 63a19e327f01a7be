/*
 * Builds a mailto link and hands it to the platform to open. The body leaves blank lines for the
 * user's own text above the device details, and passes through Encode so that line breaks, spaces
 * and Japanese text survive inside the link.
 */
#include "shell/ContactMail.h"

#include <cstdio>

#include "engine/platform/Device.h"

namespace game {

std::string ContactMail::Encode(const std::string& _text) {
    std::string out;
    // Unsigned, because a negative char from a non-ASCII byte would print as more than two hex
    // digits.
    for (unsigned char c : _text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            // Room for three characters and the terminator: a line break becomes %0A.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string ContactMail::MailUrl() {
    using engine::platform::Device;
    std::string body = "\n\n---------以下の内容はそのままで送信してください---------\n";
    body += "Device   : " + Device::Model() + "\n";
    body += "OS       : " + Device::OperatingSystem() + "\n";
    body += "Version  : " + Device::AppVersion() + "\n";
    body += "Language : " + Device::SystemLanguage() + "\n";
    std::string subject;
    // The address is a build setting.
    return std::string("mailto:") + ESCAPE_CONTACT_EMAIL + "?subject=" + Encode(subject) +
           "&body=" + Encode(body);
}

void ContactMail::OpenMail() {
    engine::platform::Device::OpenUrl(MailUrl());
}

} // namespace game
