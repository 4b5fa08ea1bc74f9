/*
 * Turns a video's outcome into text; a value without a name shows its number, as "other (7)".
 */
#include "platform/ads/video_ads.h"

namespace md {

std::string describe(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "other (" + std::to_string(static_cast<int>(result)) + ")";
}

}  // namespace md
