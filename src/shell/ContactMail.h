#pragma once
#include <string>

namespace game {

// Composes the contact mail: the device's mail program opens with the lines support staff need.
class ContactMail {
  public:
    static void OpenMail();
    // The mail link OpenMail opens (for tests and the log).
    static std::string MailUrl();
    // Percent-encodes text as URI data: every byte but ASCII letters, digits and -_.~ becomes %XX.
    static std::string Encode(const std::string& _text);
};

} // namespace game
