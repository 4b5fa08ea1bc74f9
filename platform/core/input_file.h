// Files that come from outside the program (scene files, the scene list, settings,
// scenario scripts). Only regular files under a size limit are read, and JSON is parsed no
// deeper than a fixed limit, so no input can exhaust memory or the stack or block a read.
// The limits are documented in docs/scene-format.md and docs/settings.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/fault.h"

namespace md {

/// JSON nesting allowed in any file: each object or list is one level, the outermost is 1.
inline constexpr int kMaxJsonDepth = 64;
/// Largest scene file, scene list or scenario script read.
inline constexpr std::size_t kMaxDataFileBytes = 4u << 20;
/// Largest settings file read.
inline constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;

/// A file that cannot be read or parsed; what() is "<path>: <reason>" or "<path>:<line>: <reason>".
class InputError : public LoadError {
 public:
  InputError(const std::string& where, std::string reason)
      : LoadError(where + ": " + reason), reason_(std::move(reason)) {}
  /// The message without the path in front.
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

/// The whole of regular file `path` of at most `maxBytes` bytes; `kind` ("scene file") names
/// it in messages. Never blocks on a FIFO or device. Throws InputError.
std::string readInputFile(const std::string& path, const std::string& kind, std::size_t maxBytes);

/// Parses JSON `text` read from `path`; refuses malformed text, numbers beyond the range of
/// a double and nesting deeper than kMaxJsonDepth, with the line. Throws InputError.
nlohmann::json parseInputJson(const std::string& path, const std::string& text);

/// readInputFile, then parseInputJson.
nlohmann::json readJsonFile(const std::string& path, const std::string& kind, std::size_t maxBytes);

/// True when `name` is a relative path without "..": one that cannot climb out of a folder.
bool isPlainRelative(const std::string& name);
/// True when `file`, links followed, lies inside folder `dir` (and is not the folder itself).
bool liesInside(const std::filesystem::path& dir, const std::filesystem::path& file);

/// A JSON number as a float; empty when `v` is not a number or is beyond the float range.
std::optional<float> jsonFloat(const nlohmann::json& v);
/// A JSON whole number as a 32-bit integer; empty when it is not one or does not fit.
std::optional<int32_t> jsonInt32(const nlohmann::json& v);

}  // namespace md
