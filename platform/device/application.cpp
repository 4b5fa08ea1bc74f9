#include "platform/device/application.h"

#include "platform/core/world.h"
#include "platform/core/device.h"

namespace md {

void Application::describe(TypeBuilder<Application>& t) {
  t.about("The program itself: its Quit operation ends the game after the frame (the desktop closes its window; the "
          "progress is already stored).");
  t.op("Quit", &Application::Quit).doc("ends the program after this frame");
}

void Application::Quit() { world().services().device->quit(); }

}  // namespace md
