/*
 * Registers the track components by type and name, so that lookups such as Checkpoint's search for
 * KillPlane find them.
 */
#include "platform/core/registry.h"
#include "platform/track/checkpoint.h"
#include "platform/track/kill_plane.h"
#include "platform/track/road_points.h"

namespace md {

void registerTrackTypes(TypeRegistry& registry) {
  registry.add<Checkpoint>("Checkpoint");
  registry.add<KillPlane>("KillPlane");
  registry.add<RoadPoints>("RoadPoints");
}

}  // namespace md
