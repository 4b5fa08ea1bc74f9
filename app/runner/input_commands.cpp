// Commands that feed the input state as a player's hands would: keys, presses and releases
// on controls and objects, drags. Like a player's input they take effect at the input step
// of the next frame that runs.
#include "app/runner/command_table.h"
#include "app/runner/values.h"
#include "platform/core/world.h"

namespace app {

namespace {

// The pointer of presses on objects and drags (the mouse); holds of controls each take a
// finger of their own (Session::fingerOn), so several controls can be held at once.
constexpr int kScriptPointer = 0;

Run parseKey(const Args& a) {
  a.expectCount(2, 2);
  const std::string key = a[0];
  if (!md::InputState::isKeyName(key)) throw ScriptError("unknown key '" + key + "' (see docs/input.md)");
  if (a[1] != "down" && a[1] != "up") throw ScriptError("usage: " + a.usage);
  const bool down = a[1] == "down";
  return [key, down](Session& s) {
    if (down)
      s.world().input().keyDown(key);
    else
      s.world().input().keyUp(key);
  };
}

Run pointerAt(const std::string& arg, bool down) {
  return [arg, down](Session& s) {
    md::SceneObject& o = s.object(arg);
    // Headless there is no screen: the object named is what the pointer is over.
    if (down)
      s.world().input().pointerDown(kScriptPointer, {0, 0}, &o);
    else
      s.world().input().pointerUp(kScriptPointer, {0, 0}, &o);
  };
}

Run parseHold(const Args& a) {
  a.expectCount(1, 1);
  const std::string arg = a[0];
  return [arg](Session& s) {
    md::SceneObject& o = s.object(arg);
    s.world().input().pointerDown(s.fingerOn(o), {0, 0}, &o);
  };
}

Run parseRelease(const Args& a) {
  a.expectCount(1, 1);
  const std::string arg = a[0];
  return [arg](Session& s) {
    md::SceneObject& o = s.object(arg);
    s.world().input().pointerUp(s.liftFinger(o), {0, 0}, &o);
  };
}

Run parsePointer(const Args& a) {
  if (!a.words.empty() && a[0] == "click") {
    a.expectCount(3, 3);
    const md::Vec2 at{static_cast<float>(parseNumber(a[1])), static_cast<float>(parseNumber(a[2]))};
    // A click at a screen point lands where the layout (or a line cast) puts it, as the mouse's would.
    return [at](Session& s) {
      s.pointers().move(kScriptPointer, at);
      s.pointers().down(kScriptPointer, at);
      s.pointers().up(kScriptPointer, at);
    };
  }
  a.expectCount(2, 2);
  if (a[0] != "down" && a[0] != "up") throw ScriptError("usage: " + a.usage);
  return pointerAt(a[1], a[0] == "down");
}

Run parseDrag(const Args& a) {
  a.expectCount(3, 3);
  const std::string arg = a[0];
  const md::Vec2 delta{static_cast<float>(parseNumber(a[1])), static_cast<float>(parseNumber(a[2]))};
  return [arg, delta](Session& s) { s.world().input().drag(kScriptPointer, delta, &s.object(arg)); };
}

}  // namespace

const std::vector<CommandDef>& inputCommands() {
  static const std::vector<CommandDef> table = {
      {"key", "key NAME down|up", true, parseKey},
      {"hold", "hold OBJECT", true, parseHold},
      {"release", "release OBJECT", true, parseRelease},
      {"pointer", "pointer down|up OBJECT | pointer click X Y", true, parsePointer},
      {"drag", "drag OBJECT DX DY", true, parseDrag},
  };
  return table;
}

}  // namespace app
