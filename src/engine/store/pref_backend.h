#pragma once

// Where a preference store keeps its values between runs. The store holds the typed values in
// memory and decides what changed; a backend only reads every row once and writes batches of
// changes. The desktop keeps them in SQLite; other front ends bring their own.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<std::int32_t, float, std::string>;
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

// A stored row that cannot be read as its kind. Its key reads as absent until it is written again.
struct PrefRowProblem {
  std::optional<std::string> key;  // none when the row has no readable key at all
  std::string reason;
};

struct PrefRows {
  PrefValues values;
  std::vector<PrefRowProblem> problems;
};

struct PrefChange {
  std::string key;
  std::optional<PrefValue> value;  // none: delete the key
};

class PrefBackend {
 public:
  virtual ~PrefBackend() = default;

  // Every readable row, and one problem for each row that is not.
  virtual PrefRows load() = 0;
  // Writes all of the changes or none of them. False with the reason when nothing was written.
  virtual bool write(const std::vector<PrefChange>& changes, std::string* error) = 0;
  // Names the place for log lines (a file path, a storage name).
  virtual const std::string& location() const = 0;
  // True while writes it took are being refused by the device and kept to be tried again by the
  // backend itself (the browser's database works on after write() has returned).
  virtual bool refusing() const { return false; }
};

}  // namespace engine
