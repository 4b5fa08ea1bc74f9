// Errors raised by engine and component code. The engine catches them around every
// component call, logs them with the component and object names, and goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace md {

/// A fault inside a component step: logged at error level, the frame goes on.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A scene file or template that cannot be built; the message names file, object and field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace md
