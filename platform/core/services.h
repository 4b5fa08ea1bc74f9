// The services a world hands to its components. Each sits behind a small interface with a
// real implementation and a test double.
#pragma once

namespace md {

class PreferenceStore;
class DebugLog;
class Device;
class Settings;
class Audio;

struct Services {
  PreferenceStore* store = nullptr;
  DebugLog* log = nullptr;
  Device* device = nullptr;
  const Settings* settings = nullptr;
  Audio* audio = nullptr;
};

}  // namespace md
