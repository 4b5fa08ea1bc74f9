/*
 * Checks web addresses by prefix and characters, and counts how often a recorded address was
 * opened.
 */
#include "platform/core/device.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace md {

bool Device::isWebAddress(const std::string& address) {
  auto startsWith = [&](const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (address.size() <= n) return false;
    // Only the address is lowercased, so prefixes must be given in lowercase.
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  return std::none_of(address.begin(), address.end(), [](unsigned char ch) { return std::iscntrl(ch) || ch == ' '; });
}

int RecordingDevice::timesOpened(const std::string& address) const {
  return static_cast<int>(std::count(urls_.begin(), urls_.end(), address));
}

}  // namespace md
