/*
 * Writes each event as one line with its own lead-in, and tests the stream in every method, so
 * that callers can report events without asking whether a transcript is wanted.
 */
#include "app/runner/transcript.h"

namespace app {

void Transcript::script(const std::string& file) {
  if (out_) *out_ << "== " << file << "\n";
}

void Transcript::restart() {
  if (out_) *out_ << "-- restart\n";
}

void Transcript::action(const std::string& text) {
  if (out_) *out_ << "> " << text << "\n";
}

void Transcript::sceneOpened(int index, const std::string& file) {
  if (out_) *out_ << "scene " << index << " opened: " << file << "\n";
}

void Transcript::stored(const std::string& key, int32_t value) {
  if (out_) *out_ << "stored " << key << " = " << value << "\n";
}

}  // namespace app
