// The rear-view mirror switch: the rear camera (tagged "BackCamera") and its on-screen frame
// (tagged "UIMirror") are shown and hidden together. Both must be shown when the scene
// starts, because each is looked up once, as the shown object with its tag, and then hidden.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class MirrorActivate : public md::Component {
 public:
  /// No scene-file fields; the operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<MirrorActivate>& t);

  /// Looks up the rear camera and the frame and hides them. A tag no shown object carries is
  /// logged at error level, naming the tag; the switch then works the object it found.
  void onStart() override;
  /// Shows the rear camera, then the frame.
  void SetCam1();
  /// Hides the rear camera, then the frame.
  void SetCam2();

  /// The rear camera found before the first frame (null: none found).
  md::SceneObject* cameraBack() const { return CameraBack.get(); }
  /// The frame found before the first frame (null: none found).
  md::SceneObject* uiMirror() const { return UIMirror.get(); }

 private:
  void show(bool shown);

  md::ObjectRef CameraBack;
  md::ObjectRef UIMirror;
};

}  // namespace game
