#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

// Thrown when code reaches through a reference whose object is gone. The frame loop catches it,
// logs it with the moment it happened in, and carries on, so one stale reference never stops the
// game.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base of everything a Ref can observe (nodes and components). Copies get a lifetime of their own.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  virtual ~Lifetime() = default;

  std::weak_ptr<void> lifetime_token() const { return token_; }

 protected:
  // After this every Ref to the object reads absent, even while its memory still exists.
  void end_lifetime() { token_.reset(); }

 private:
  std::shared_ptr<void> token_;
};

// A weak reference: reads absent once its object is destroyed, never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) token_ = object->lifetime_token();
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T& checked() const {
    T* p = get();
    if (!p) throw MissingReference(ptr_ ? "reference to a destroyed object" : "reference not set");
    return *p;
  }

  T* ptr_ = nullptr;
  std::weak_ptr<void> token_;
};

}  // namespace engine
