/*
 * Screens a web address by its prefix and characters, then records it and hands it to the front
 * end's Launch.
 */
#include "platform/device.h"

namespace platform {

bool Device::IsOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    return true;
}

bool Device::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    // Recorded before Launch, so a failed launch is listed too.
    opened_urls_.push_back(url);
    return Launch(url);
}

}  // namespace platform
