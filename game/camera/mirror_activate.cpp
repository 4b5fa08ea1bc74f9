/*
 * Keeps two tagged objects in the same shown or hidden state. onStart() finds both by tag and
 * hides them; after that SetCam1() and SetCam2() go through show() on the stored references. The
 * tag search is not repeated, so an object tagged later is not picked up.
 */
#include "game/camera/mirror_activate.h"

#include <string>

#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

namespace {
const char* const kRearCameraTag = "BackCamera";
const char* const kFrameTag = "UIMirror";
}  // namespace

void MirrorActivate::describe(md::TypeBuilder<MirrorActivate>& t) {
  t.about("The rear-view mirror switch: the rear camera (\"BackCamera\") and its frame (\"UIMirror\") together.");
  t.op("SetCam1", &MirrorActivate::SetCam1).doc("shows the rear camera, then the mirror frame");
  t.op("SetCam2", &MirrorActivate::SetCam2).doc("hides the rear camera, then the mirror frame");
  t.looksUp(md::Lookup::tag(kRearCameraTag, "the rear-view camera (role \"rearView\")")
                .mustBeShown()
                .onlyOne()
                .carrying("Camera"));
  t.looksUp(md::Lookup::tag(kFrameTag, "the rear view's on-screen frame").mustBeShown().onlyOne().carrying("MirrorFrame"));
}

void MirrorActivate::onStart() {
  CameraBack = world().findWithTag(kRearCameraTag);
  UIMirror = world().findWithTag(kFrameTag);
  // Hiding comes before the check below, so when one tag is missing the other object is still
  // hidden before the fault is thrown.
  show(false);
  std::string missing;
  if (!CameraBack) missing = std::string("\"") + kRearCameraTag + "\"";
  // The joining word appears when both tags are missing; with one missing, its name stands alone.
  if (!UIMirror) missing += std::string(missing.empty() ? "" : " and ") + "\"" + kFrameTag + "\"";
  if (!missing.empty()) throw md::Fault("no shown object tagged " + missing + " when the scene started");
}

void MirrorActivate::SetCam1() { show(true); }

void MirrorActivate::SetCam2() { show(false); }

void MirrorActivate::show(bool shown) {
  if (md::SceneObject* camera = CameraBack.get()) camera->setActive(shown);
  if (md::SceneObject* frame = UIMirror.get()) frame->setActive(shown);
}

}  // namespace game
