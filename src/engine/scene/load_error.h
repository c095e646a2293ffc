#pragma once
// A problem found while reading a content file, with the place it was found.
#include <string>
#include <vector>

namespace engine {

struct LoadError {
  std::string file;     // relative to the content folder where possible
  std::string pointer;  // JSON pointer of the offending value ("" = the whole file)
  std::string message;
  // "file:json-pointer: message", the form `game validate` prints.
  std::string text() const { return file + ":" + pointer + ": " + message; }
};

using LoadErrors = std::vector<LoadError>;

}  // namespace engine
