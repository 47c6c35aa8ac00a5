#pragma once
// How a composer's message leaves this machine. A phone shows its own mail
// and text editors; a desktop has neither, so the composers give the
// message, as a "mailto:" or "sms:" address, to whatever program the desktop
// opens such addresses with. Tests and headless runs leave the hand-off off
// and finish the composers themselves (simulateSend and the like).
#include <functional>
#include <string>
#include <vector>

namespace platform::device {

// "mailto:a@x,b@y?subject=…&body=…": every recipient, the subject and the
// body percent-escaped, so a "?" or "&" in an address keeps it one recipient.
std::string mailtoURL(const std::vector<std::string>& recipients, const std::string& subject, const std::string& body);
// "sms:138…,139…?body=…", escaped the same way.
std::string smsURL(const std::vector<std::string>& recipients, const std::string& body);

// Off until the desktop application turns it on.
void setDesktopHandOff(bool on);
bool desktopHandOff();

// Gives `url` to the desktop's default handler without blocking the main
// loop; `done` runs on the main thread with whether a handler took it.
void handOffToDesktop(const std::string& url, std::function<void(bool handedOver)> done);

}  // namespace platform::device
