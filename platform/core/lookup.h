// A lookup a component makes while the game runs: an object found by name or tag, and what
// that object must be for the component to work. Each component declares its lookups in
// describe(), beside the code that makes them; the scene check and docs/scene-contract.md
// are made from these declarations.
#pragma once

#include <string>
#include <vector>

namespace md {

struct Lookup {
  enum class By { Name, Tag };

  By by = By::Name;
  std::string word;        ///< the name or tag, or its stem when numbered
  std::string wordField;   ///< when set: the word is this string field's value on the component
  int first = 0;           ///< numbered: word + N for N in first..last; 0: the word alone
  int last = 0;
  std::string role;        ///< what the object is to the component (for the table and messages)
  std::vector<std::string> carries;  ///< component types the object itself must carry
  std::string tagged;      ///< a name lookup's object must also carry this tag
  bool shown = false;      ///< shown when the scene starts (a lookup finds only shown objects)
  bool sole = false;       ///< exactly one object answers
  std::string triggerTag;  ///< a trigger collider tagged this (+ N) sits on it or below it
  std::string colliderTag; ///< a collider of any kind tagged this (+ N) sits on it or below it
  bool reachable = false;  ///< those triggers lie where a vehicle gets (docs/scene-contract.md)
  bool kept = false;       ///< may be an object kept alive from the first scene
  bool optional = false;   ///< the component copes without it: only checked when present
  /// Applies only to scenes that hold an object tagged this word (+ whenFirst..whenLast).
  std::string whenTagged;
  int whenFirst = 0, whenLast = 0;
  std::string whenText;    ///< says so in the table

  /// An object found by its name.
  static Lookup name(std::string word, std::string role) { return make(By::Name, std::move(word), std::move(role)); }
  /// An object found by its tag.
  static Lookup tag(std::string word, std::string role) { return make(By::Tag, std::move(word), std::move(role)); }
  /// An object found by the tag that the component's string field `field` holds (none when empty).
  static Lookup tagInField(std::string field, std::string role) {
    Lookup l = make(By::Tag, "", std::move(role));
    l.wordField = std::move(field);
    return l;
  }

  /// The word is a stem: word + N for N in first..last each name one object.
  Lookup& numbered(int from, int to) { first = from; last = to; return *this; }
  /// Shown when the scene starts.
  Lookup& mustBeShown() { shown = true; return *this; }
  /// No other object answers.
  Lookup& onlyOne() { sole = true; return *this; }
  /// Carries a component of the registered type `type`.
  Lookup& carrying(std::string type) { carries.push_back(std::move(type)); return *this; }
  /// Also tagged `t` (for a lookup by name).
  Lookup& alsoTagged(std::string t) { tagged = std::move(t); return *this; }
  /// A trigger collider tagged `t` (+ N when numbered) sits on it or below it.
  Lookup& withTrigger(std::string t) { triggerTag = std::move(t); return *this; }
  /// A collider of any kind tagged `t` (+ N) sits on it or below it.
  Lookup& withCollider(std::string t) { colliderTag = std::move(t); return *this; }
  /// Its triggers lie where a vehicle gets.
  Lookup& vehicleReaches() { reachable = true; return *this; }
  /// The object kept alive from the first scene answers too.
  Lookup& orKeptFromFirstScene() { kept = true; return *this; }
  /// Checked only where there is one.
  Lookup& whereThereIsOne() { optional = true; return *this; }
  /// Only in scenes holding an object tagged `t` (+ N for N in from..to when from > 0).
  Lookup& onlyWhereTagged(std::string t, std::string text, int from = 0, int to = 0) {
    whenTagged = std::move(t);
    whenText = std::move(text);
    whenFirst = from;
    whenLast = to;
    return *this;
  }

 private:
  static Lookup make(By by, std::string word, std::string role) {
    Lookup l;
    l.by = by;
    l.word = std::move(word);
    l.role = std::move(role);
    return l;
  }
};

}  // namespace md
