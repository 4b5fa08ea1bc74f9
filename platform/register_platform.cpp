#include "platform/register_platform.h"

#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace md {

void registerPlatformTypes(TypeRegistry& registry) {
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<AudioSource>("AudioSource");
}

}  // namespace md
