/*
 * Reads the frame cap from the settings and works out how long a frame must still wait to keep to
 * it; 0 means no cap in both functions.
 */
#include "app/desktop/frame_limit.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace app {

int frameLimitSetting(const md::Settings& settings) {
  const std::string v = settings.get("display.maxFrameRate", std::to_string(kShippedFrameLimit));
  if (v == "none") return 0;
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The end check refuses trailing text: "60fps" fails although 60 was read.
  if (ec != std::errc() || end != v.data() + v.size() || n < 30 || n > 1000)
    throw std::runtime_error("setting 'display.maxFrameRate' must be a whole number of frames a second from 30 to 1000 or \"none\", got \"" +
                             v + "\"");
  return n;
}

double frameWait(int limit, double spent) {
  if (limit <= 0) return 0;
  // At 144 a frame lasts about 6.94 ms, so 4 ms spent leaves 2.94.
  const double frame = 1.0 / limit;
  return spent < frame ? frame - spent : 0;
}

}  // namespace app
