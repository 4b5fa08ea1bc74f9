// A plain-text picture of the running game for tests and bug reports, written on request
// (SIGUSR1) and when the game closes (`--state-file FILE`). One fact a line:
//
//   scene 4                          the open scene's build index
//   frame 812                        frames run
//   timescale 0                      0 while paused
//   paused yes
//   volume 1                         the master volume
//   player 1.25 0.61 23.9            the shown object tagged "Player", if any
//   button CarSelectionButton 640 300 pressable   a shown button: path, centre on the window
//   text HudCanvas2/CashText "500 $"              a shown text
#pragma once

#include <string>

namespace md {
class World;
class PointerRouter;
class Renderer;
}  // namespace md

namespace app {

/// The dump of `world` as it is now, with what `renderer` draws with when given.
std::string stateDump(md::World& world, md::PointerRouter& router, const md::Renderer* renderer = nullptr);
/// Writes the dump to `path` whole (a reader never sees half of it); false when it cannot.
bool writeStateDump(const std::string& path, md::World& world, md::PointerRouter& router,
                    const md::Renderer* renderer = nullptr);

}  // namespace app
