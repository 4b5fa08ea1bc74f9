/*
 * Vets asset names against a character whitelist, so a slash or a second dot refuses the name.
 */
#include "platform/core/assets.h"

namespace md {

bool isAssetFileName(std::string_view name, std::string_view extension) {
  // The name ".obj" alone fails, as nothing precedes the extension.
  if (name.size() <= extension.size() || !name.ends_with(extension)) return false;
  for (char c : name.substr(0, name.size() - extension.size())) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace md
