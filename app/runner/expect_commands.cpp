// The forms of `expect`: each counts as one expectation and, when it fails, prints what
// was expected and what was found.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "app/runner/command_table.h"
#include "app/runner/conditions.h"
#include "app/runner/field_values.h"
#include "app/runner/values.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/preference_store.h"
#include "platform/input/pointer_router.h"
#include "platform/log/debug_log.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace app {

namespace {

// Used when the script gives no TOL, by `expect position` and `expect offset` alike.
constexpr float kPositionTolerance = 0.001f;
constexpr float kRotationTolerance = 0.01f;  // degrees

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Like its neighbours, it reads the words now and finds the object when the step runs. A missing
// component throws ScriptError, because the script is wrong; a different text is a failed
// expectation. The comparison is exact, including case and spaces.
Run parseText(const Args& a) {
  a.expectCount(2, 2);
  const std::string arg = a[0], want = a[1];
  return [arg, want](Session& s) {
    const md::Text& t = componentOn<md::Text>(s, arg, "Text");
    s.expect(t.text == want,
             "expected text " + quoted(want) + " on " + describeObject(arg, t.object()) + ", got " + quoted(t.text));
  };
}

Run parseShown(const Args& a) {
  a.expectCount(2, 2);
  const std::string arg = a[0];
  const bool want = parseBool(a[1]);
  return [arg, want](Session& s) {
    const md::SceneObject& o = s.object(arg);
    const bool shown = o.activeInHierarchy();
    s.expect(shown == want, std::string("expected ") + describeObject(arg, o) + (want ? " shown" : " hidden") +
                                ", got " + (shown ? "shown" : "hidden"));
  };
}

// Looks at the button's own flag alone; whether the button can be seen is a separate question,
// asked with `expect shown`.
Run parsePressable(const Args& a) {
  a.expectCount(2, 2);
  const std::string arg = a[0];
  const bool want = parseBool(a[1]);
  return [arg, want](Session& s) {
    const md::Button& b = componentOn<md::Button>(s, arg, "Button");
    s.expect(b.pressable == want, std::string("expected ") + describeObject(arg, b.object()) +
                                      (want ? " pressable" : " not pressable") + ", got " +
                                      (b.pressable ? "pressable" : "not pressable"));
  };
}

Run parseStoreValue(const Args& a) {
  a.expectCount(2, 2);
  const std::string key = a[0];
  const bool wantAbsent = a[1] == "absent";
  // For 'absent' this 0 is a mere placeholder and takes no part in the comparison.
  const int32_t want = wantAbsent ? 0 : parseInt(a[1]);
  return [key, wantAbsent, want](Session& s) {
    const md::PreferenceStore& store = s.host().store();
    // A key is absent when two different fallbacks both come back.
    const bool absent = store.getInt(key, 0) == 0 && store.getInt(key, 1) == 1;
    // A stored 0 answers 0 to both fallbacks and a stored 1 answers 1 to both, so neither is taken
    // for absent; a missing key answers 0 and then 1.
    const std::string got = absent ? "absent" : std::to_string(store.getInt(key, 0));
    // A wanted number needs the key to exist. Without the !absent test, 'expect store KEY 0' would
    // pass on a missing key through the fallback.
    const bool ok = wantAbsent ? absent : !absent && store.getInt(key, 0) == want;
    s.expect(ok, "expected store " + key + " " + (wantAbsent ? "absent" : "= " + std::to_string(want)) + ", got " + got);
  };
}

Run parseField(const Args& a) {
  a.expectCount(3, 3);
  const std::string arg = a[0];
  const auto [typeName, fieldName] = splitMember(a[1], "TYPE.FIELD");
  const std::string want = a[2];
  return [arg, typeName, fieldName, want](Session& s) {
    const md::TypeInfo& type = requireType(s.world(), typeName);
    // The same rule as in `set`: a declared field named 'enabled' goes first, and otherwise the
    // word means the component's on/off flag.
    if (fieldName == kEnabledField && !type.field(fieldName)) {
      md::SceneObject& o = s.object(arg);
      md::Component* c = o.get(type);
      if (!c) throw ScriptError(describeObject(arg, o) + " carries no " + type.name());
      // Read here and not with the line, because only the type, known once the step runs, tells
      // whether VALUE is a yes or no.
      const bool on = parseBool(want);
      s.expect(c->enabled() == on, "expected " + type.name() + ".enabled on " + describeObject(arg, o) + " = " +
                                       formatBool(on) + ", got " + formatBool(c->enabled()));
      return;
    }
    const md::FieldInfo* field = type.field(fieldName);
    if (!field) throw ScriptError(type.name() + " has no field '" + fieldName + "'");
    // A field may come without a getter; it is refused by name here, before the call through get
    // below.
    if (!field->get) throw ScriptError("field '" + fieldName + "' of " + type.name() + " cannot be read");
    md::SceneObject& o = s.object(arg);
    md::Component* c = o.get(type);
    if (!c) throw ScriptError(describeObject(arg, o) + " carries no " + type.name());
    const md::FieldValue got = field->get(*c);
    // The wanted value stays text, and fieldEquals compares it by the field's own kind. The
    // message can therefore repeat it just as the script wrote it.
    s.expect(fieldEquals(s.world(), *field, got, want), "expected " + type.name() + "." + field->name + " on " +
                                                           describeObject(arg, o) + " = " + want + ", got " +
                                                           formatFieldValue(got));
  };
}

// Two words are LINE and N; three need 'error' in front and narrow the count to error lines.
Run parseLog(const Args& a) {
  a.expectCount(2, 3);
  if (a.size() == 3 && a[0] != "error") throw ScriptError("usage: " + a.usage);
  const bool errorsOnly = a.size() == 3;
  // Counted from the end so that both forms fit: LINE is word 0 in '"LINE" 2' and word 1 in 'error
  // "LINE" 2'.
  const std::string line = a[a.size() - 2];
  const int32_t want = parseCount(a[a.size() - 1]);
  return [errorsOnly, line, want](Session& s) {
    const auto level = errorsOnly ? std::optional<md::LogLevel>(md::LogLevel::Error) : std::nullopt;
    const std::string expected =
        "expected " + std::string(errorsOnly ? "error " : "") + "log line " + quoted(line) + " " + times(want);
    const auto got = s.host().log().exactCount(line, level);
    // No answer means the log cannot tell how often the line came. That fails even when 0 was
    // wanted, since an unknown count must not pass for none.
    if (!got) {
      s.expect(false, expected + ", but the log had stopped counting lines it had not seen before (it counts " +
                          std::to_string(md::DebugLog::kCountedLines) + " different lines at most)");
      return;
    }
    s.expect(static_cast<long>(*got) == want, expected + ", got " + times(static_cast<long>(*got)));
  };
}

Run parseCountOf(const Args& a) {
  a.expectCount(2, 2);
  const std::string typeName = a[0];
  const int32_t want = parseCount(a[1]);
  return [typeName, want](Session& s) {
    const md::TypeInfo& type = requireType(s.world(), typeName);
    // A known type with no components gives 0, which a script can expect; an unknown type name is
    // an error instead.
    const auto got = static_cast<long>(s.world().componentsOf(type).size());
    s.expect(got == want, "expected " + std::to_string(want) + " " + type.name() + " components, got " +
                              std::to_string(got));
  };
}

Run parseTagged(const Args& a) {
  a.expectCount(2, 2);
  const std::string tag = a[0];
  const int32_t want = parseCount(a[1]);
  return [tag, want](Session& s) {
    const auto got = static_cast<long>(s.world().findAllWithTag(tag).size());
    s.expect(got == want, "expected " + std::to_string(want) + " shown objects tagged " + quoted(tag) + ", got " +
                              std::to_string(got));
  };
}

Run parseScene(const Args& a) {
  a.expectCount(1, 1);
  // Uses parseInt where the counts use parseCount, so the wanted index is not held to zero or
  // more.
  const int32_t want = parseInt(a[0]);
  return [want](Session& s) {
    const int got = s.world().sceneIndex();
    s.expect(got == want, "expected scene " + std::to_string(want) + ", got " + std::to_string(got));
  };
}

Run parseTimescale(const Args& a) {
  a.expectCount(1, 1);
  const double want = parseNumber(a[0]);
  return [want](Session& s) {
    const float got = s.world().time().timeScale;
    // Compared with a tolerance because the scale is a float and the wanted number a double: 0.1
    // stored as a float does not equal 0.1 as a double.
    s.expect(near(got, want, kNumberTolerance),
             "expected time scale " + formatNumber(want) + ", got " + formatNumber(got));
  };
}

// Shared by position and rotation: OBJECT X Y Z [TOL] or OBJECT at OTHER [TOL].
struct PoseArgs {
  std::string object;
  std::string other;  // empty: compare with `value`
  md::Vec3 value{0, 0, 0};
  float tolerance = 0;
};

// Reads either pose form into one PoseArgs. With coordinates there are 4 or 5 words, with 'at
// OTHER' 3 or 4; expectCount allows the whole span of 3 to 5, and each branch then refuses the
// count that belongs to the other form alone.
PoseArgs parsePose(const Args& a, float defaultTolerance) {
  a.expectCount(3, 5);
  PoseArgs p;
  p.object = a[0];
  p.tolerance = defaultTolerance;
  // Index of the word that would be the tolerance, set by the branch taken: in 'CAR at GATE 0.5'
  // it is 3, in 'CAR 1 2 3 0.5' it is 4.
  std::size_t next;
  if (a[1] == "at") {
    if (a.size() > 4) throw ScriptError("usage: " + a.usage);
    p.other = a[2];
    next = 3;
  } else {
    if (a.size() < 4) throw ScriptError("usage: " + a.usage);
    p.value = {parseFloat(a[1]), parseFloat(a[2]), parseFloat(a[3])};
    next = 4;
  }
  if (a.size() > next) p.tolerance = static_cast<float>(parseNonNegative(a[next]));
  return p;
}

Run parsePosition(const Args& a) {
  const PoseArgs p = parsePose(a, kPositionTolerance);
  return [p](Session& s) {
    const md::SceneObject& o = s.object(p.object);
    md::Vec3 want = p.value;
    std::string wanted = formatVec3(want);
    if (!p.other.empty()) {
      const md::SceneObject& other = s.object(p.other);
      // OTHER is read at the moment of the check, so two moving objects are compared as they stand
      // in the same frame.
      want = other.position();
      wanted = describeObject(p.other, other) + " " + formatVec3(want);
    }
    const md::Vec3 got = o.position();
    // Straight-line distance, not a limit for each axis: 0.003 off in x and 0.004 off in y is
    // 0.005 away, which fails the default tolerance of 0.001.
    const float off = glm::distance(got, want);
    s.expect(off <= p.tolerance, "expected " + describeObject(p.object, o) + " at " + wanted + " (within " +
                                     formatNumber(p.tolerance) + "), got " + formatVec3(got) + " (" +
                                     formatNumber(off) + " away)");
  };
}

// Works like parsePosition, but compares orientations, with a tolerance in degrees.
Run parseRotation(const Args& a) {
  const PoseArgs p = parsePose(a, kRotationTolerance);
  return [p](Session& s) {
    const md::SceneObject& o = s.object(p.object);
    md::Quat want = md::euler(p.value);
    std::string wanted = formatVec3(p.value);
    if (!p.other.empty()) {
      const md::SceneObject& other = s.object(p.other);
      want = other.rotation();
      wanted = describeObject(p.other, other) + " " + formatVec3(md::eulerAngles(want));
    }
    const md::Quat got = o.rotation();
    // One angle between the two orientations decides. Separate angles are not compared, since
    // different Euler triples can describe the same orientation; they are worked out for the
    // message alone.
    const float off = md::angleBetween(got, want);
    s.expect(off <= p.tolerance, "expected " + describeObject(p.object, o) + " rotated " + wanted + " (within " +
                                     formatNumber(p.tolerance) + " degrees), got " +
                                     formatVec3(md::eulerAngles(got)) + " (" + formatNumber(off) + " degrees off)");
  };
}

// Checks a position relative to another object, so that it still holds when both have moved or
// turned together. The fixed word 'from' stands between the two objects, which puts the numbers at
// words 3 to 5 and the tolerance at word 6.
Run parseOffset(const Args& a) {
  a.expectCount(6, 7);
  if (a[1] != "from") throw ScriptError("usage: " + a.usage);
  const std::string arg = a[0], otherArg = a[2];
  const md::Vec3 want{static_cast<float>(parseNumber(a[3])), static_cast<float>(parseNumber(a[4])),
                      static_cast<float>(parseNumber(a[5]))};
  const float tolerance = a.size() == 7 ? static_cast<float>(parseNonNegative(a[6])) : kPositionTolerance;
  return [arg, otherArg, want, tolerance](Session& s) {
    const md::SceneObject& o = s.object(arg);
    const md::SceneObject& other = s.object(otherArg);
    // Where the object stands as seen from the other: in its axes, from its position.
    const md::Vec3 got = other.inverseTransformDirection(o.position() - other.position());
    // Example: with OTHER unturned at 10 0 0 and the object at 10 0 5, got is 0 0 5. If OTHER
    // turns on the spot, got changes although the object has not moved.
    const float off = glm::distance(got, want);
    s.expect(off <= tolerance, "expected " + describeObject(arg, o) + " at " + formatVec3(want) + " from " +
                                   describeObject(otherArg, other) + " in its axes (within " +
                                   formatNumber(tolerance) + "), got " + formatVec3(got) + " (" + formatNumber(off) +
                                   " away)");
  };
}

Run parseUrl(const Args& a) {
  a.expectCount(2, 2);
  const std::string address = a[0];
  const int32_t want = parseCount(a[1]);
  return [address, want](Session& s) {
    const md::RecordingDevice* device = s.host().recordingDevice();
    // A host without a recording device has counted nothing, so the answer is 0 there and an
    // expectation of 0 openings holds.
    const long got = device ? device->timesOpened(address) : 0;
    s.expect(got == want, "expected " + quoted(address) + " opened " + times(want) + ", got " + times(got));
  };
}

Run parseVibrations(const Args& a) {
  a.expectCount(1, 1);
  const int32_t want = parseCount(a[0]);
  return [want](Session& s) {
    const md::RecordingDevice* device = s.host().recordingDevice();
    // As with addresses, no recording device means a count of 0.
    const long got = device ? device->vibrations() : 0;
    s.expect(got == want, "expected the device to vibrate " + times(want) + ", got " + times(got));
  };
}

Run parseQuit(const Args& a) {
  a.expectCount(1, 1);
  const bool want = parseBool(a[0]);
  return [want](Session& s) {
    // Asks the device whether a quit was requested; the request is what gets checked, and the
    // scenario itself goes on running.
    const bool got = s.host().device().quitRequested();
    s.expect(got == want, std::string("expected ") + (want ? "a" : "no") + " request to quit, got " + (got ? "one" : "none"));
  };
}

Run parseWaits(const Args& a) {
  a.expectCount(3, 3);
  const std::string arg = a[0], typeName = a[1];
  const int32_t want = parseCount(a[2]);
  return [arg, typeName, want](Session& s) {
    const md::TypeInfo& type = requireType(s.world(), typeName);
    md::SceneObject& o = s.object(arg);
    const md::Component* c = o.get(type);
    if (!c) throw ScriptError(describeObject(arg, o) + " carries no " + type.name());
    // Counts the routines of this one component, not those of other components on the same object.
    const long got = c->runningRoutines();
    auto steps = [](long n) { return std::to_string(n) + (n == 1 ? " timed step" : " timed steps"); };
    s.expect(got == want, "expected " + type.name() + " on " + describeObject(arg, o) + " with " + steps(want) +
                              " running, got " + std::to_string(got));
  };
}

// Counts the plays of one AudioSource, whichever clip it played; `expect clip` counts by clip name
// instead, whichever source started it.
Run parsePlayed(const Args& a) {
  a.expectCount(2, 2);
  const std::string arg = a[0];
  const int32_t want = parseCount(a[1]);
  return [arg, want](Session& s) {
    const md::AudioSource& src = componentOn<md::AudioSource>(s, arg, "AudioSource");
    const long got = src.plays();
    s.expect(got == want, "expected " + describeObject(arg, src.object()) + " played " + times(want) + ", got " +
                              times(got));
  };
}

Run parseClip(const Args& a) {
  a.expectCount(2, 2);
  const std::string clip = a[0];
  // Clip names can be checked without a world, so a misspelt one is refused while the script is
  // read. Otherwise 'expect clip NAME 0' would pass for a clip that does not exist.
  if (!md::isClipName(clip)) throw ScriptError("no clip named '" + clip + "' (" + md::clipNameList() + ")");
  const int32_t want = parseCount(a[1]);
  return [clip, want](Session& s) {
    // The starts are counted by the recording audio alone. With another kind of audio the cast
    // gives null and the count is 0.
    const auto* audio = dynamic_cast<const md::RecordingAudio*>(&s.host().audio());
    const long got = audio ? audio->clipsStarted(clip) : 0;
    s.expect(got == want, "expected the clip '" + clip + "' started " + times(want) + ", got " + times(got));
  };
}

Run parseVolume(const Args& a) {
  a.expectCount(1, 1);
  const double want = parseNumber(a[0]);
  return [want](Session& s) {
    const float got = s.host().audio().masterVolume();
    s.expect(near(got, want, kNumberTolerance),
             "expected master volume " + formatNumber(want) + ", got " + formatNumber(got));
  };
}

Run parseGain(const Args& a) {
  a.expectCount(2, 2);
  const std::string clip = a[0];
  const double want = parseNumber(a[1]);
  return [clip, want](Session& s) {
    // The gain is asked for by clip name, so the clip need not be playing, and no object is
    // involved.
    const float got = s.host().audio().playerGain(clip);
    s.expect(near(got, want, kNumberTolerance), "expected the player's volumes to give the clip '" + clip + "' " +
                                                    formatNumber(want) + ", got " + formatNumber(got));
  };
}

// "R,G,B", each a whole number 0..255.
Rgb parseRgb(const std::string& text) {
  // Built up front because two failures share it: text that does not read as three numbers, and
  // numbers that are out of range or not whole. The inner ScriptError is replaced, so the message
  // speaks of a colour and not of a vector.
  const std::string why = "'" + text + "' is not a colour R,G,B of whole numbers 0 to 255";
  md::Vec3 v;
  try {
    v = parseVec3(text);
  } catch (const ScriptError&) {
    throw ScriptError(why);
  }
  // The round trip through int finds fractions: 12.5 becomes 12 and no longer matches, while 12
  // comes back unchanged.
  for (float c : {v.x, v.y, v.z})
    if (c < 0 || c > 255 || c != static_cast<float>(static_cast<int>(c))) throw ScriptError(why);
  return {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z)};
}

// A tolerance is a channel difference, so 255 is the largest that means anything: it accepts every
// colour.
int parseTolerance(const std::string& text) {
  const int32_t t = parseInt(text);
  if (t < 0 || t > 255) throw ScriptError("tolerance '" + text + "' must be 0 to 255");
  return t;
}

// The largest difference in a single channel, not a sum: 10,20,30 and 12,20,25 are 5 apart. A
// tolerance therefore limits each channel on its own.
int channelDistance(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string rgbText(const Rgb& c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

Run parsePixel(const Args& a) {
  a.expectCount(4, 4);
  const int x = parseCount(a[0]), y = parseCount(a[1]);
  const Rgb want = parseRgb(a[2]);
  const int tolerance = parseTolerance(a[3]);
  return [x, y, want, tolerance](Session& s) {
    const Screen& screen = s.drawScreen("expect pixel");
    // The screen's size is known only once it is drawn, so this cannot be checked with the line.
    // Columns run from 0 to width - 1, so x equal to the width is already outside. It throws,
    // since a pixel that does not exist is a fault of the script and not of the picture.
    if (x >= screen.width() || y >= screen.height())
      throw ScriptError("pixel " + std::to_string(x) + "," + std::to_string(y) + " lies outside the " +
                        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " screen");
    const Rgb got = screen.pixel(x, y);
    s.expect(channelDistance(got, want) <= tolerance, "expected pixel " + std::to_string(x) + "," + std::to_string(y) +
                                                          " within " + std::to_string(tolerance) + " of " +
                                                          rgbText(want) + ", got " + rgbText(got));
  };
}

// A region differs from a colour when at least one pixel in 50 is farther from it than the
// tolerance: a few stray pixels of an edge do not count, an object does.
constexpr int kRegionTolerance = 24;
constexpr double kRegionShare = 0.02;

// "uniform": every pixel of the region within TOL of the region's middle colour (the median
// of each channel), so one stray pixel of another colour fails it.
Run parseUniformRegion(const Args& a) {
  a.expectCount(6, 6);
  const int x = parseCount(a[0]), y = parseCount(a[1]), w = parseCount(a[2]), h = parseCount(a[3]);
  // An empty region has no middle colour, and the median below would read from an empty list.
  if (w == 0 || h == 0) throw ScriptError("a region needs a width and a height above 0");
  // Word 4 is 'uniform', already checked by parseRegion, and the tolerance follows it.
  const int tolerance = parseTolerance(a[5]);
  return [x, y, w, h, tolerance](Session& s) {
    const Screen& screen = s.drawScreen("expect region");
    if (x + w > screen.width() || y + h > screen.height())
      throw ScriptError("region " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " reaches outside the " + std::to_string(screen.width()) + "x" +
                        std::to_string(screen.height()) + " screen");
    // Each channel has its own list because each median is found separately; the pixel order is
    // not needed there.
    std::vector<int> r, g, b;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        const Rgb p = screen.pixel(i, j);
        r.push_back(p.r), g.push_back(p.g), b.push_back(p.b);
      }
    auto median = [](std::vector<int>& v) {
      // Puts just the middle element in its sorted place, which is cheaper than a full sort. For
      // an even count it is the upper of the two middle ones: of 4 values, the one at sorted index
      // 2.
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    // A median is hardly moved by a few strays, where a mean would drift towards them. As the
    // channels are taken separately, the result may be a colour that no single pixel has.
    const Rgb middle{median(r), median(g), median(b)};
    long off = 0;
    std::string first;
    // A second pass is needed, because the middle colour is known only after the whole region has
    // been read.
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (const Rgb p = screen.pixel(i, j); channelDistance(p, middle) > tolerance) {
          // Keeps the position of the first stray in reading order, row by row, to give the reader
          // of a failure a place to look; the rest are only counted.
          if (off++ == 0) first = ", the first at " + std::to_string(i) + "," + std::to_string(j) + ": " + rgbText(p);
        }
    s.expect(off == 0, "expected region " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                           "x" + std::to_string(h) + " within " + std::to_string(tolerance) + " of its middle colour " +
                           rgbText(middle) + ", got " + std::to_string(off) + " pixels farther" + first);
  };
}

// Sends the 'uniform' form on and handles 'differs-from' itself. A 'uniform' line with the wrong
// number of words is not sent on and ends in the usage error here.
Run parseRegion(const Args& a) {
  if (a.size() == 6 && a[4] == "uniform") return parseUniformRegion(a);
  a.expectCount(6, 7);
  if (a[4] != "differs-from") throw ScriptError("usage: " + a.usage);
  const int x = parseCount(a[0]), y = parseCount(a[1]), w = parseCount(a[2]), h = parseCount(a[3]);
  if (w == 0 || h == 0) throw ScriptError("a region needs a width and a height above 0");
  const Rgb colour = parseRgb(a[5]);
  // Without a TOL the region's default applies; it is wide enough that slight shading does not
  // count as a different colour.
  const int tolerance = a.size() == 7 ? parseTolerance(a[6]) : kRegionTolerance;
  return [x, y, w, h, colour, tolerance](Session& s) {
    const Screen& screen = s.drawScreen("expect region");
    if (x + w > screen.width() || y + h > screen.height())
      throw ScriptError("region " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " reaches outside the " + std::to_string(screen.width()) + "x" +
                        std::to_string(screen.height()) + " screen");
    long differing = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (channelDistance(screen.pixel(i, j), colour) > tolerance) ++differing;
    // Worked out in doubles, so the division keeps its fraction. In a 100x50 region there are 5000
    // pixels, so at least 100 must differ to reach the share of 0.02.
    const double share = static_cast<double>(differing) / (static_cast<double>(w) * h);
    s.expect(share >= kRegionShare, "expected region " + std::to_string(x) + "," + std::to_string(y) + " " +
                                        std::to_string(w) + "x" + std::to_string(h) + " to differ from " +
                                        rgbText(colour) + ", got " + std::to_string(differing) + " of " +
                                        std::to_string(static_cast<long>(w) * h) + " pixels farther than " +
                                        std::to_string(tolerance));
  };
}

// The same world drawn twice differs nowhere: a pixel that changes by more than this when
// an object's meshes go is the object's (or its shadow's), however close its colour is to
// what lies behind it.
constexpr int kCoverTolerance = 6;

// The meshes of `o` and everything below it that are drawn now.
void drawnMeshes(md::SceneObject& o, std::vector<md::MeshRenderer*>& out) {
  // Renderers that are already off are left out. parseCovers switches everything listed here back
  // on, so including them would turn on meshes the game had hidden.
  for (const auto& c : o.components())
    if (auto* m = dynamic_cast<md::MeshRenderer*>(c.get()); m && m->enabled()) out.push_back(m);
  for (md::SceneObject* child : o.children()) drawnMeshes(*child, out);
}

// Measures how much of a region an object visibly fills, by drawing the world twice within one
// step, with and without the object's meshes. Parts hidden behind other things change no pixel and
// do not count.
Run parseCovers(const Args& a) {
  a.expectCount(7, 7);
  const std::string arg = a[0];
  const int x = parseCount(a[1]), y = parseCount(a[2]), w = parseCount(a[3]), h = parseCount(a[4]);
  if (w == 0 || h == 0) throw ScriptError("a region needs a width and a height above 0");
  // MIN and MAX are percentages of the region, not the fractions that `expect region` works with.
  const double lo = parseNonNegative(a[5]), hi = parseNonNegative(a[6]);
  if (lo > hi) throw ScriptError("the lowest share " + a[5] + " is above the highest " + a[6]);
  return [arg, x, y, w, h, lo, hi](Session& s) {
    md::SceneObject& o = s.object(arg);
    // The picture with the object, then without its meshes (its components and pose kept):
    // the pixels that change are the object's.
    std::vector<Rgb> with;
    {
      const Screen& screen = s.drawScreen("expect covers");
      if (x + w > screen.width() || y + h > screen.height())
        throw ScriptError("region " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                          std::to_string(h) + " reaches outside the " + std::to_string(screen.width()) + "x" +
                          std::to_string(screen.height()) + " screen");
      // The colours are copied out because drawScreen hands back a reference and the screen is
      // drawn again below, without the object.
      for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) with.push_back(screen.pixel(i, j));
    }
    std::vector<md::MeshRenderer*> meshes;
    drawnMeshes(o, meshes);
    for (md::MeshRenderer* m : meshes) m->setEnabled(false);
    const Screen& screen = s.drawScreen("expect covers");
    // Switched back on as soon as the second picture is drawn, before the result is judged, so
    // that later steps find the object as it was.
    for (md::MeshRenderer* m : meshes) m->setEnabled(true);
    long covered = 0;
    // Runs along `with` in step with the loops below, which must visit the pixels in the same
    // row-by-row order as the loops that filled it.
    std::size_t k = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (channelDistance(screen.pixel(i, j), with[k++]) > kCoverTolerance) ++covered;
    // In a 40x25 region there are 1000 pixels, so 150 changed ones make 15 %.
    const double share = 100.0 * static_cast<double>(covered) / (static_cast<double>(w) * h);
    // Both bounds are included, so a MIN and MAX of 0 check that the object cannot be seen in the
    // region at all.
    s.expect(share >= lo && share <= hi, "expected " + describeObject(arg, o) + " to cover " + formatNumber(lo) +
                                             " to " + formatNumber(hi) + " % of region " + std::to_string(x) + "," +
                                             std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h) +
                                             ", got " + formatNumber(share) + " %");
  };
}

Run parseSpeed(const Args& a) {
  a.expectCount(3, 3);
  const std::string arg = a[0];
  const double lo = parseNonNegative(a[1]), hi = parseNonNegative(a[2]);
  if (lo > hi) throw ScriptError("the lowest speed " + a[1] + " is above the highest " + a[2]);
  return [arg, lo, hi](Session& s) {
    const md::RigidBody& b = componentOn<md::RigidBody>(s, arg, "RigidBody");
    // The length of the velocity in metres per second, times 3.6 for km/h: 10 gives 36. Direction
    // plays no part, so reversing and falling count as speed too.
    const double kmh = glm::length(b.velocity()) * 3.6;
    s.expect(kmh >= lo && kmh <= hi, "expected " + describeObject(arg, b.object()) + " at " + formatNumber(lo) +
                                         " to " + formatNumber(hi) + " km/h, got " + formatNumber(kmh) + " km/h");
  };
}

// An object stands upright while its up axis is within this many degrees of the world's.
constexpr float kUprightDegrees = 45;

Run parseUpright(const Args& a) {
  a.expectCount(2, 2);
  const std::string arg = a[0];
  const bool want = parseBool(a[1]);
  return [arg, want](Session& s) {
    const md::SceneObject& o = s.object(arg);
    const md::Vec3 up = o.rotation() * md::kUp;
    // The y of the turned up axis is the cosine of the tilt, and the factor turns radians into
    // degrees: 1 is 0 degrees, 0.5 is 60 and -1 is 180, upside down. The clamp is needed because
    // rounding can push y slightly past 1, where acos gives no number.
    const float tilt = std::acos(md::clamp(up.y, -1, 1)) * 57.2957795f;
    // Only the lean matters: turning about the vertical leaves the up axis where it is. A tilt of
    // exactly 45 degrees still counts as upright.
    const bool upright = tilt <= kUprightDegrees;
    s.expect(upright == want, "expected " + describeObject(arg, o) + (want ? " upright" : " not upright") +
                                  ", got its up axis " + formatNumber(tilt) + " degrees from the vertical");
  };
}

Run parseNear(const Args& a) {
  a.expectCount(3, 3);
  // The command name has been taken off the words, but parseCondition expects it first, so it is
  // put back. This way `expect near` and `seconds S until near` share one meaning of near.
  std::vector<std::string> words{"near"};
  words.insert(words.end(), a.words.begin(), a.words.end());
  const Condition c = parseCondition(words);
  return [c](Session& s) { s.expect(c.holds(s), "expected " + c.text + ", got " + c.found(s)); };
}

// Uses the same condition as `seconds S until touching`, with a yes or no on top, so that a script
// can also expect two objects not to touch.
Run parseTouching(const Args& a) {
  a.expectCount(3, 3);
  const Condition c = parseCondition({"touching", a[0], a[1]});
  const bool want = parseBool(a[2]);
  return [c, want](Session& s) {
    const bool got = c.holds(s);
    s.expect(got == want, "expected " + std::string(want ? "" : "not ") + c.text + ", got " +
                              (got ? "touching" : "not touching"));
  };
}

// Where the layout puts a shown UI object, for saying so in a failure.
std::string formatRect(const md::ScreenRect& r) {
  // Cuts the numbers to whole pixels for reading; the overlap test works on the exact values, so
  // two rectangles may print as just meeting and still overlap by a fraction.
  return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
         std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
}

// Checks that two UI objects do not cover each other, using the rectangles the layout gives them
// and not their drawn pixels, so no picture is needed.
Run parseApart(const Args& a) {
  a.expectCount(2, 2);
  const std::string first = a[0], second = a[1];
  return [first, second](Session& s) {
    const md::SceneObject& oa = s.object(first);
    const md::SceneObject& ob = s.object(second);
    const md::UiLayout& layout = s.pointers().layout();
    const md::UiElement* ea = layout.find(&oa);
    const md::UiElement* eb = layout.find(&ob);
    // An object that is not in the layout has no rectangle to compare. This fails instead of
    // passing as apart, since otherwise a hidden button would satisfy the check.
    if (!ea || !eb) {
      // Names the missing object, or the first one when both are missing.
      s.expect(false, "expected " + describeObject(first, oa) + " and " + describeObject(second, ob) +
                          " apart on the screen, got " + describeObject(ea ? second : first, ea ? ob : oa) +
                          " not on it");
      return;
    }
    const md::ScreenRect& ra = ea->rect;
    const md::ScreenRect& rb = eb->rect;
    // Two rectangles overlap when they do so along both axes. The comparisons are strict, so
    // sharing an edge is still apart: one from x 0 with width 100 and one starting at x 100 do not
    // overlap.
    const bool overlap = ra.x < rb.x + rb.w && rb.x < ra.x + ra.w && ra.y < rb.y + rb.h && rb.y < ra.y + ra.h;
    s.expect(!overlap, "expected " + describeObject(first, oa) + " and " + describeObject(second, ob) +
                           " apart on the screen, got them overlapping at " + formatRect(ra) + " and " +
                           formatRect(rb));
  };
}

Run parseMaterial(const Args& a) {
  a.expectCount(2, 2);
  const std::string name = a[0];
  const md::Color want = parseColor(a[1]);
  return [name, want](Session& s) {
    const md::Material* m = s.world().findMaterial(name);
    // A name that matches no material is a fault of the script and throws; a material of another
    // colour is a failed expectation.
    if (!m) throw ScriptError("no material named '" + name + "'");
    const md::Color got = m->color;
    // All four channels must match, alpha included, so a change of transparency alone fails the
    // check.
    const bool same = near(got.r, want.r, kNumberTolerance) && near(got.g, want.g, kNumberTolerance) &&
                      near(got.b, want.b, kNumberTolerance) && near(got.a, want.a, kNumberTolerance);
    s.expect(same, "expected material '" + name + "' coloured " + formatColor(want) + ", got " + formatColor(got));
  };
}

}  // namespace

// Each form is found by its second word, and its parser gets the words after that. The usage text
// is also what the parsers throw when the words do not fit, so it must change together with them.
// The action flag is false throughout, because an expectation is not something the transcript
// tells as an action.
const std::vector<CommandDef>& expectCommands() {
  static const std::vector<CommandDef> table = {
      {"text", "expect text OBJECT \"TEXT\"", false, parseText},
      {"shown", "expect shown OBJECT yes|no", false, parseShown},
      {"pressable", "expect pressable OBJECT yes|no", false, parsePressable},
      {"store", "expect store KEY VALUE|absent", false, parseStoreValue},
      {"field", "expect field OBJECT TYPE.FIELD VALUE", false, parseField},
      {"log", "expect log [error] \"LINE\" N", false, parseLog},
      {"count", "expect count TYPE N", false, parseCountOf},
      {"tagged", "expect tagged TAG N", false, parseTagged},
      {"scene", "expect scene INDEX", false, parseScene},
      {"timescale", "expect timescale X", false, parseTimescale},
      {"position", "expect position OBJECT X Y Z [TOL] | expect position OBJECT at OTHER [TOL]", false, parsePosition},
      {"rotation", "expect rotation OBJECT X Y Z [TOL] | expect rotation OBJECT at OTHER [TOL]", false, parseRotation},
      {"offset", "expect offset OBJECT from OTHER X Y Z [TOL]", false, parseOffset},
      {"url", "expect url \"ADDRESS\" N", false, parseUrl},
      {"vibrations", "expect vibrations N", false, parseVibrations},
      {"quit", "expect quit yes|no", false, parseQuit},
      {"waits", "expect waits OBJECT TYPE N", false, parseWaits},
      {"played", "expect played OBJECT N", false, parsePlayed},
      {"volume", "expect volume X", false, parseVolume},
      {"gain", "expect gain CLIP X", false, parseGain},
      {"clip", "expect clip NAME N", false, parseClip},
      {"pixel", "expect pixel X Y R,G,B TOL", false, parsePixel},
      {"region", "expect region X Y W H differs-from R,G,B [TOL] | uniform TOL", false, parseRegion},
      {"covers", "expect covers OBJECT X Y W H MIN MAX", false, parseCovers},
      {"speed", "expect speed OBJECT MIN MAX", false, parseSpeed},
      {"upright", "expect upright OBJECT yes|no", false, parseUpright},
      {"near", "expect near A B METRES", false, parseNear},
      {"touching", "expect touching A B yes|no", false, parseTouching},
      {"material", "expect material NAME R,G,B,A", false, parseMaterial},
      {"apart", "expect apart A B", false, parseApart},
      {"ads",
       "expect ads asked PLACEMENT N | expect ads shown PLACEMENT|bannerInterstitial N | "
       "expect ads requested banner|bannerInterstitial N | expect ads live banner|bannerInterstitial N | "
       "expect ads initialised video|banner N | expect ads playing PLACEMENT|none",
       false, parseExpectAds},
  };
  return table;
}

}  // namespace app
