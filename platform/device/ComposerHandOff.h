#pragma once
// How a composer's message leaves this machine. A phone shows its own mail
// and text editors; a desktop has neither, so the composers give the
// message, as a "mailto:" or "sms:" address, to whatever program the desktop
// opens such addresses with. Tests and headless runs leave the hand-off off
// and finish the composers themselves (simulateSend and the like).
//
// A page's or a message's address (outside input) goes out only as a web
// page, through openWebPage: any other scheme ("mailto:…?attach=…", "sms:",
// "tel:", another program's) would hand its text to a program that acts on
// it. The composers and the dialler build their own addresses for the
// user's own action and use handOffToDesktop.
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

// A parsed address whose scheme is http or https (any case) and which has a host.
bool isWebPageAddress(const std::string& url);

// Opens a page's or a message's address in the browser: on a desktop the
// program that opens web pages, else the platform's open-URL intent.
// Anything but a web page address goes nowhere. `done` runs on the main
// thread, later, with whether a browser took it.
void openWebPage(const std::string& url, std::function<void(bool opened)> done);

namespace testing {
// Stands in for the desktop's default handlers: gets every address handed to
// the desktop and answers whether a program took it. Empty restores them.
void setDesktopHandler(std::function<bool(const std::string& url)> handler);
}  // namespace testing

}  // namespace platform::device
