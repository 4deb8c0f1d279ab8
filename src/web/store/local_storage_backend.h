#pragma once

// Preferences in the browser's localStorage: the whole store is one JSON document under one key,
// so every save is a single setItem, which the browser applies whole or not at all, and a tab
// that is closed or killed afterwards loses nothing. A document that cannot be read is moved to a
// key of its own (never deleted) and a fresh store begins; a single entry that cannot be read is
// set aside the same way and the other entries are kept.
//
//   {"format":1,"prefs":{"<key>":{"type":"int"|"float"|"string","value":...}}}
// Floats that JSON cannot hold (infinities, NaN) are kept as the text "inf", "-inf" or "nan".

#include <optional>
#include <string>

#include "engine/store/pref_backend.h"

namespace web {

// The page's localStorage, or a stand-in for tests outside a browser.
class KeyValueStorage {
 public:
  virtual ~KeyValueStorage() = default;
  virtual std::optional<std::string> get(const std::string& key) = 0;
  // False with the browser's reason (quota, storage disabled) when nothing was written.
  virtual bool set(const std::string& key, const std::string& value, std::string* error) = 0;
  virtual void remove(const std::string& key) = 0;
};

// localStorage through the browser; every call is synchronous.
class BrowserLocalStorage final : public KeyValueStorage {
 public:
  std::optional<std::string> get(const std::string& key) override;
  bool set(const std::string& key, const std::string& value, std::string* error) override;
  void remove(const std::string& key) override;
};

class LocalStorageBackend final : public engine::PrefBackend {
 public:
  static constexpr const char* kDefaultKey = "mosquito-bite/prefs";

  // storage must outlive the backend.
  LocalStorageBackend(KeyValueStorage& storage, std::string key = kDefaultKey);

  engine::PrefRows load() override;
  bool write(const std::vector<engine::PrefChange>& changes, std::string* error) override;
  const std::string& location() const override { return location_; }

  // Where an unreadable document was moved at load, if it was.
  const std::optional<std::string>& moved_aside_to() const { return moved_aside_to_; }

 private:
  // A key of its own for something set aside: "<key>.corrupt-<UTC time>[-n]".
  std::string aside_key(const std::string& what);

  KeyValueStorage& storage_;
  std::string key_;
  std::string location_;
  engine::PrefValues values_;
  std::optional<std::string> moved_aside_to_;
};

}  // namespace web
