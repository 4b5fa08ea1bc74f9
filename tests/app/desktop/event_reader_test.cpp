// SDL's events as the player's hands: keys without their repeats, the mouse as pointer 0,
// fingers as pointers of their own, touch not told twice as mouse, and focus loss letting
// go of whatever is down.
#include "app/desktop/event_reader.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

// Feeds hand-built SDL events to one EventReader and compares the input lines it emits, as text
// and in order. The static helpers fill in an event, read() takes it, and the callback given to
// the reader formats each resulting line into a shared list. GoogleTest builds a new fixture for
// each test, so held keys, the pressed button and finger numbers start afresh; within a test they
// carry over from one event to the next.
class EventReaderTest : public ::testing::Test {
 protected:
  EventReaderTest() : reader([] { return md::Vec2(1000, 500); }, [this](const app::InputLine& l) { lines.push_back(app::format(l)); }) {}

  static SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // SDL keeps motion and button events in different members of the union, so position and device
  // must go into the one that fits the type. The button is ignored for motion.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.which = which;
      e.button.button = button;
    }
    return e;
  }
  // x and y are fractions of the window, not pixels: in the 1000 by 500 window used here, 0.1 and
  // 0.9 come out as 100 and 450.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }

  // Declared before reader, so that it exists before, and outlives, the reader whose callback
  // appends to it.
  std::vector<std::string> lines;
  app::EventReader reader;
};

TEST_F(EventReaderTest, KeysTheGameKnowsWithoutRepeats) {
  reader.read(keyEvent(SDL_KEYDOWN, SDLK_w));
  reader.read(keyEvent(SDL_KEYDOWN, SDLK_w, true));
  // A key outside the game's set gives no line.
  reader.read(keyEvent(SDL_KEYDOWN, SDLK_F1));
  reader.read(keyEvent(SDL_KEYDOWN, SDLK_LSHIFT));
  // The left Shift is still held, and the two presses together give a single "key Shift down".
  reader.read(keyEvent(SDL_KEYDOWN, SDLK_RSHIFT));
  reader.read(keyEvent(SDL_KEYUP, SDLK_w));
  reader.read(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  EXPECT_EQ(lines, (std::vector<std::string>{"key W down", "key Shift down", "key W up", "key Escape down"}));
}

TEST_F(EventReaderTest, TheLeftButtonIsPointerZeroAndTouchIsNotToldTwice) {
  reader.read(mouse(SDL_MOUSEMOTION, 10, 20));
  reader.read(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  reader.read(mouse(SDL_MOUSEMOTION, 15, 20));
  reader.read(mouse(SDL_MOUSEBUTTONUP, 15, 20));
  reader.read(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT));
  // SDL gives this device id to mouse events it makes up from touch. The finger events already
  // tell that touch, so counting these would press twice.
  reader.read(mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
  reader.read(mouse(SDL_MOUSEBUTTONUP, 7, 7));  // pressed outside the window
  EXPECT_EQ(lines, (std::vector<std::string>{"pointer move 0 10 20", "pointer down 0 10 20", "pointer move 0 15 20",
                                             "pointer up 0 15 20"}));
}

TEST_F(EventReaderTest, EachFingerIsAPointerOfItsOwnNumberedFromOne) {
  // Numbers start at 1 because 0 is the mouse. SDL's own ids, 77 and 42, become 1 and 2 in order
  // of touching.
  reader.read(finger(SDL_FINGERDOWN, 77, 0.1f, 0.9f));  // steering
  reader.read(finger(SDL_FINGERDOWN, 42, 0.9f, 0.8f));  // the accelerator
  reader.read(finger(SDL_FINGERMOTION, 77, 0.2f, 0.9f));
  reader.read(finger(SDL_FINGERUP, 77, 0.2f, 0.9f));
  reader.read(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));   // takes the free number 1 again
  reader.read(finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f));  // never went down here
  EXPECT_EQ(lines, (std::vector<std::string>{"pointer down 1 100 450", "pointer down 2 900 400", "pointer move 1 200 450",
                                             "pointer up 1 200 450", "pointer down 1 500 250"}));
}

TEST_F(EventReaderTest, LosingFocusLetsGoOfEverythingStillDown) {
  reader.read(keyEvent(SDL_KEYDOWN, SDLK_a));
  reader.read(mouse(SDL_MOUSEBUTTONDOWN, 3, 4));
  reader.read(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
  // Drops the lines of the presses, so that only what the focus loss causes is compared.
  lines.clear();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  reader.read(focus);
  // Releases come at the last known positions: the mouse at 3 4, the finger at half of 1000 by
  // 500.
  EXPECT_EQ(lines, (std::vector<std::string>{"key A up", "pointer up 0 3 4", "pointer up 1 500 250"}));
  lines.clear();
  reader.read(keyEvent(SDL_KEYUP, SDLK_a));
  reader.read(finger(SDL_FINGERUP, 8, 0.5f, 0.5f));
  EXPECT_TRUE(lines.empty()) << "what was let go is not let go again";
}

TEST_F(EventReaderTest, APadsButtonsAreKeysAndItsTriggersAndStickAxesWithADeadZone) {
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  reader.read(b);
  b.type = SDL_CONTROLLERBUTTONUP;
  reader.read(b);
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  auto axis = [&](Uint8 which, Sint16 v) {
    a.caxis.axis = which;
    a.caxis.value = v;
    reader.read(a);
  };
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);  // no change, no line
  axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);          // resting: within the dead zone
  // Half of the negative range of 32768 is told as -0.5, with nothing taken off for the dead zone.
  axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);
  axis(SDL_CONTROLLER_AXIS_RIGHTY, 20000);        // the right stick does nothing
  EXPECT_EQ(lines, (std::vector<std::string>{"key PadStart down", "key PadStart up", "axis throttle 1", "axis steer -0.5"}));
  lines.clear();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  reader.read(focus);
  // Both axes return to 0. PadStart is absent because it was already released.
  EXPECT_EQ(lines, (std::vector<std::string>{"axis steer 0", "axis throttle 0"}));
}

}  // namespace
