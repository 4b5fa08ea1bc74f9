// The player camera of the driving scenes. One rig follows the player's vehicle in one of
// six views (chase, hood, wheel, roadside, cinematic, top), switches view on request or on
// a timer, orbits the chase view under a finger's swipe, keeps the chase view in front of
// walls and shakes when the vehicle hits something. It places itself after every frame,
// once every component's per-frame step has run and the vehicle has moved.
//
// Structure it expects: the rig's object, below it the `pivot` (which carries the shake
// and, in the top view, the camera's distance), and the camera below the pivot (never on
// the rig's own object: the rig shows and hides the camera's object).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/vehicle/player_vehicle.h"
#include "platform/view/cinematic_view_point.h"
#include "platform/view/fixed_view_point.h"
#include "platform/view/hood_view_mount.h"
#include "platform/view/wheel_view_mount.h"

namespace md {
class Settings;
}

namespace game {

/// The rig's views, numbered as scene files and scripts write them.
enum class CameraMode : int32_t {
  TPS = 0,        ///< chase view behind the vehicle (the start mode)
  FPS = 1,        ///< hood view, riding on the vehicle's HoodViewMount
  WHEEL = 2,      ///< wheel view, riding on the vehicle's WheelViewMount
  FIXED = 3,      ///< roadside view from the scene's FixedViewPoint
  CINEMATIC = 4,  ///< cinematic view from the scene's CinematicViewPoint
  TOP = 5,        ///< top-down view
};

/// Raised with the rig's object each time a rig is switched on.
struct OnCameraSpawned : md::Event<md::SceneObject&> {};

class SwipeCamera : public md::Component {
 public:
  /// Scene-file fields (the public ones; everything else is the rig's own), operations and
  /// the drag operation are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<SwipeCamera>& t);

  // -- engine moments -------------------------------------------------------------------
  /// Takes the camera: the first Camera on the rig's object or below it, hidden ones too.
  void onCreate() override;
  /// Announces the rig, listens for the player's collisions, resets the smoothing memory.
  void onEnable() override;
  /// Stops listening for the player's collisions.
  void onDisable() override;
  /// Shows or hides the camera, acquires a missing target, eases speed and field of view.
  void onUpdate() override;
  /// Places the rig in the current mode, sets up a changed mode, runs the switch timer.
  void onLateUpdate() override;

  // -- operations -----------------------------------------------------------------------
  /// Makes `player` the target and acquires it.
  void SetTarget(md::SceneObject* player);
  /// Detaches the rig (world pose kept) and forgets the target and its rigid body.
  void RemoveTarget();
  /// Moves to the next available mode of the cycle.
  void ChangeCamera();
  /// Asks for `mode` directly, without checking that it is available.
  void ChangeCamera(CameraMode mode);
  /// Shows (true) or hides the camera.
  void ToggleCamera(bool state);
  /// Swipe orbit: the pointer's movement since the last drag, in window pixels.
  void OnDrag(const md::DragEvent& pointerData);
  /// Collision shake.
  void Collision(const md::Collision& collision);

  /// Seconds of following after which the automatic switch moves on.
  static constexpr float kAutoChangeSeconds = 10;
  /// Number of places in the mode cycle (counts 0..5).
  static constexpr int32_t kCycleLength = 6;

  // Fields in declaration order; public ones are set per scene, internal ones are read and
  // written by other game code, private ones are the rig's own.
 private:
  const md::Settings* vehicleSettingsInstance = nullptr;

 public:
  bool isRendering = true;
  md::ObjectRef playerCar;

 private:
  md::ComponentRef<md::RigidBody> playerRigid;
  float playerSpeed = 0;
  md::Vec3 playerVelocity{0, 0, 0};

 public:
  md::ComponentRef<md::Camera> thisCam;
  md::ObjectRef pivot;
  CameraMode cameraMode = CameraMode::TPS;
  CameraMode lastCameraMode = CameraMode::TPS;
  bool useTopCameraMode = false;
  bool useHoodCameraMode = true;
  bool useOrbitInTPSCameraMode = false;
  bool useOrbitInHoodCameraMode = false;
  bool useWheelCameraMode = true;
  bool useFixedCameraMode = false;
  bool useCinematicCameraMode = false;
  bool useOrthoForTopCamera = false;
  bool useOcclusion = true;
  int32_t occlusionLayerMask = -1;
  bool useAutoChangeCamera = false;

 private:
  float autoChangeCameraTimer = 0;

 public:
  md::Vec3 topCameraAngle{45, 45, 0};

 private:
  float distanceOffset = 0;

 public:
  float maximumZDistanceOffset = 10;
  float topCameraDistance = 100;

 private:
  md::Vec3 targetPosition{0, 0, 0};
  md::Vec3 lastFollowerPosition{0, 0, 0};
  md::Vec3 lastTargetPosition{0, 0, 0};
  int32_t direction = 1;
  int32_t lastDirection = 1;

 public:
  float TPSDistance = 6;
  float TPSHeight = 2;
  float TPSHeightDamping = 10;
  float TPSRotationDamping = 5;
  float TPSTiltMaximum = 15;
  float TPSTiltMultiplier = 2;

 private:
  float TPSTiltAngle = 0;

 public:
  float TPSYawAngle = 0;
  float TPSPitchAngle = 7;
  float targetFieldOfView = 60;  // internal
  float TPSMinimumFOV = 50;
  float TPSMaximumFOV = 70;
  float hoodCameraFOV = 60;
  float wheelCameraFOV = 60;
  float minimumOrtSize = 10;
  float maximumOrtSize = 20;
  int32_t cameraSwitchCount = 0;  // internal

 private:
  md::ComponentRef<md::HoodViewMount> hoodCam;
  md::ComponentRef<md::WheelViewMount> wheelCam;
  md::ComponentRef<md::FixedViewPoint> fixedCam;
  md::ComponentRef<md::CinematicViewPoint> cinematicCam;
  md::Vec3 collisionVector{0, 0, 0};
  md::Vec3 collisionPos{0, 0, 0};
  md::Quat collisionRot = md::identity();
  float index = 0;
  md::Quat orbitRotation = md::identity();

 public:
  float orbitX = 0;  // internal
  float orbitY = 0;  // internal
  float minOrbitY = -20;
  float maxOrbitY = 80;
  float orbitXSpeed = 7.5f;
  float orbitYSpeed = 5;

 private:
  float orbitResetTimer = 0;
  md::Quat currentRotation = md::identity();
  md::Quat wantedRotation = md::identity();
  float currentHeight = 0;
  float wantedHeight = 0;
  // OnCameraSpawned (public add and remove) is the world's event: world().event<OnCameraSpawned>().

  friend struct SwipeCameraProbe;  // tests read the rig's own state

  // -- the rig's own steps --------------------------------------------------------------
  /// The vehicle package's settings (the program's settings), fetched on first use.
  const md::Settings& VehicleSettings();
  /// Acquires the target: camera settings, rigid body, mounts, view points, then set-up.
  void GetTarget();
  /// The mode set-up, run when a mode is entered.
  void ResetCamera();
  /// True when `mode` can be set up now (its fixture is present).
  bool canSetUp(CameraMode mode) const;
  /// Pulls the rig in front of the first occluder between `targetFollow` and the rig.
  void OccludeRay(const md::Vec3& targetFollow);
  /// The top view's smoothing step (see the .cpp).
  md::Vec3 SmoothApproach(const md::Vec3& pastPosition, const md::Vec3& pastTargetPosition,
                          const md::Vec3& targetPosition, float delta) const;
  /// Handler of the player's collisions.
  void OnPlayerVehicleCollision(md::PlayerVehicle& vehicle, const md::Collision& collision);

  // The placements, one per mode, run by the after-frame step.
  void TPS();
  void ORBIT();
  void FPS();
  void WHEEL();
  void FIXED();
  void CINEMATIC();
  void TOP();

  /// Speed of the vehicle now, km/h, read afresh from its rigid body.
  float vehicleSpeed() const;
  md::SceneObject& cameraObject() const;
};

/// A mode's number as scene files and scripts read and write it: 0..5.
class CameraModeNumber {
 public:
  explicit CameraModeNumber(CameraMode& mode) : mode_(mode) {}
  /// Stores the mode with this number. A number naming no mode is refused when a scene
  /// loads; one set later (a script) is set up as TPS.
  CameraModeNumber& operator=(int32_t number) {
    mode_ = static_cast<CameraMode>(number);
    return *this;
  }
  operator int32_t() const { return static_cast<int32_t>(mode_); }  // NOLINT(google-explicit-constructor)

 private:
  CameraMode& mode_;
};

/// The mode's name: "TPS", "FPS", ...; "mode N" for a number that names none.
std::string cameraModeName(CameraMode mode);

}  // namespace game
