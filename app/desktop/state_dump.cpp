/*
 * Gathers facts about the running world into one text and can put that text into a file. stateDump
 * reads the clock, the services, the tagged player and the router's layout in a fixed order,
 * skipping the lines of whatever is absent. writeStateDump builds on it: the text goes to a
 * neighbouring file first, which then takes the target's name.
 */
#include "app/desktop/state_dump.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/audio.h"
#include "platform/core/output_file.h"
#include "platform/core/world.h"
#include "platform/input/pointer_router.h"
#include "platform/core/player_settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace app {

std::string stateDump(md::World& world, md::PointerRouter& router, const md::Renderer* renderer) {
  std::ostringstream out;
  const md::Time& t = world.time();
  out << "scene " << world.sceneIndex() << "\n";
  out << "frame " << t.frame << "\n";
  out << "timescale " << t.timeScale << "\n";
  // Paused means a time scale of exactly 0; slow motion at 0.1 still reads "no".
  out << "paused " << (t.timeScale == 0 ? "yes" : "no") << "\n";
  out << "volume " << world.services().audio->masterVolume() << "\n";
  if (const md::PlayerSettings* p = world.services().playerSettings)
    for (const md::PlayerSettings::Def& d : md::PlayerSettings::defs()) out << "setting " << d.name << " " << p->get(d.name) << "\n";
  if (renderer) out << "render shadows " << renderer->shadowQuality() << " msaa " << renderer->msaaSamples() << "\n";
  if (const md::SceneObject* player = world.findWithTag("Player")) {
    const md::Vec3 p = player->position();
    out << "player " << p.x << " " << p.y << " " << p.z << "\n";
  }
  for (const md::UiElement& e : router.layout().elements()) {
    // An element carrying both a button and a text gives two lines, the button's first.
    if (e.button) {
      const md::Vec2 c = e.rect.center();
      out << "button " << e.object->path() << " " << c.x << " " << c.y << " "
          << (e.button->pressable ? "pressable" : "not-pressable") << "\n";
    }
    if (e.text) {
      std::string shown;
      // A line break becomes a backslash and an n, so a text of two lines still fills one line of
      // the dump.
      for (char ch : e.text->text) shown += ch == '\n' ? std::string("\\n") : ch == '"' ? std::string("\\\"") : std::string(1, ch);
      out << "text " << e.object->path() << " \"" << shown << "\"\n";
    }
  }
  return out.str();
}

bool writeStateDump(const std::string& path, md::World& world, md::PointerRouter& router, const md::Renderer* renderer) {
  const std::string temporary = path + ".part";
  // Never written into, nor renamed over, a device or FIFO.
  if (!md::outputFileProblem(path).empty() || !md::specialFileKind(temporary).empty()) return false;
  {
    // The stream lives in its own block so that the file is closed before it is renamed.
    std::ofstream f(temporary, std::ios::trunc);
    if (!f) return false;
    f << stateDump(world, router, renderer);
    // Buffered output may fail as late as here, on a full disk for instance; returning now leaves
    // the previous dump at the target path.
    if (!f.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace app
