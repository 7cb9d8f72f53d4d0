// Non-owning references between objects whose lifetimes are not nested:
// the grid import and the grid it fills, the import and its adapter, an
// adapter and its template store. Each may go away first. The referenced
// object derives from TFreeNotifier; the referring one holds a
// TFreeLink<T>. When the object is destroyed, every link to it becomes
// empty; when a link is destroyed or pointed elsewhere, the object forgets
// it. So a link is either empty or valid, never dangling.
//
// Not thread-safe: an object and its links live on one thread.
#pragma once

#include <vector>

namespace tabulon {

class TFreeLinkBase;

class TFreeNotifier {
 public:
  TFreeNotifier() = default;
  // A copy is a new object: no link refers to it yet.
  TFreeNotifier(const TFreeNotifier&) {}
  TFreeNotifier& operator=(const TFreeNotifier&) { return *this; }
  // Empties every link that still refers to this object.
  ~TFreeNotifier();

 private:
  friend class TFreeLinkBase;
  std::vector<TFreeLinkBase*> FLinks;
};

class TFreeLinkBase {
 public:
  TFreeLinkBase(const TFreeLinkBase&) = delete;
  TFreeLinkBase& operator=(const TFreeLinkBase&) = delete;

 protected:
  TFreeLinkBase() = default;
  ~TFreeLinkBase() { Attach(nullptr); }
  // Leaves the notifier linked so far, if any, and joins `notifier`.
  void Attach(TFreeNotifier* notifier);
  // The notifier went away: the link must forget its object.
  virtual void Freed() = 0;

 private:
  friend class TFreeNotifier;
  TFreeNotifier* FNotifier = nullptr;
};

// A reference to a T (a class derived from TFreeNotifier) that empties
// itself when the T is destroyed.
template <class T>
class TFreeLink final : private TFreeLinkBase {
 public:
  TFreeLink() = default;
  ~TFreeLink() = default;

  T* Get() const { return FTarget; }
  T* operator->() const { return FTarget; }
  explicit operator bool() const { return FTarget != nullptr; }
  // Refers to `target` from now on (nullptr: to nothing).
  void Set(T* target) {
    Attach(target);
    FTarget = target;
  }

 private:
  void Freed() override { FTarget = nullptr; }

  T* FTarget = nullptr;
};

}  // namespace tabulon
