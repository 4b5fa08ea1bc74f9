/*
 * Hangs an object under a tagged host once, at start, at a local pose taken from its fields.
 */
#include "platform/view/attach_to_tagged.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

void AttachToTagged::describe(TypeBuilder<AttachToTagged>& t) {
  t.about("Moves its object under the first shown object with a tag before its first frame, at a pose of its own.");
  t.field("tag", &AttachToTagged::tag).doc("required: the tag of the object to ride on, compared exactly");
  t.field("localPosition", &AttachToTagged::localPosition).doc("position in that object's axes, metres");
  t.field("localRotation", &AttachToTagged::localRotation).doc("Euler angles in that object's axes, degrees");
  t.looksUp(Lookup::tagInField("tag", "the object it rides on").onlyOne().whereThereIsOne());
  t.validate([](const AttachToTagged& a) -> std::string {
    if (a.tag.empty()) return "field 'tag' must not be empty";
    return {};
  });
}

void AttachToTagged::onStart() {
  SceneObject* host = world().findWithTag(tag);
  // Parenting to itself or to something below it would make a cycle in the object tree, so those
  // hosts are ignored like a missing one.
  if (!host || host == &object() || host->isDescendantOf(object())) return;
  object().setParent(host, false);
  // Set after the parenting, so that the values are read in the host's axes.
  object().setLocalPosition(localPosition);
  object().setLocalRotation(euler(localRotation));
}

}  // namespace md
