// Scenes built in code and a stand-in vehicle template, for the scene-flow tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace progresstest {

/// A scene list whose scenes are functions that build objects into a batch.
class CodeScenes : public md::SceneSource {
 public:
  using Build = std::function<void(md::World::Batch&)>;
  /// `count` scenes, all empty until set.
  explicit CodeScenes(int count) : scenes_(static_cast<std::size_t>(count)) {}
  /// Sets what scene `index` holds.
  void set(int index, Build build) { scenes_.at(static_cast<std::size_t>(index)) = std::move(build); }
  void build(md::World&, int index, md::World::Batch& batch) override {
    if (const Build& build = scenes_.at(static_cast<std::size_t>(index))) build(batch);
  }
  int count() const override { return static_cast<int>(scenes_.size()); }

 private:
  std::vector<Build> scenes_;
};

/// Copies as a single top-level object tagged "Player", named after the template.
class CarTemplate : public md::Template {
 public:
  explicit CarTemplate(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  md::SceneObject& instantiate(md::World& world, const md::Vec3& position, const md::Quat& rotation) const override {
    md::World::Batch batch(world);
    md::SceneObject& car = batch.create(name_);
    car.setTag("Player");
    car.setPosition(position);
    car.setRotation(rotation);
    batch.commit();
    return car;
  }

 private:
  std::string name_;
};

}  // namespace progresstest
