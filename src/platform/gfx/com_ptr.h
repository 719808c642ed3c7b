#pragma once
// Counted references to device objects. Every device object starts with one
// reference, owned by whoever created it; storing a new object in a TComPtr
// releases the old one.

#include <atomic>
#include <utility>

class IGfxUnknown {
 public:
  IGfxUnknown() = default;
  IGfxUnknown(const IGfxUnknown&) = delete;
  IGfxUnknown& operator=(const IGfxUnknown&) = delete;

  // Adds a reference; returns the new count.
  int AddRef() { return ++refs_; }
  // Drops a reference and frees the object with the last one; returns the new count.
  int Release() {
    const int left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  int RefCount() const { return refs_.load(); }

 protected:
  virtual ~IGfxUnknown() = default;

 private:
  std::atomic<int> refs_{1};
};

template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(std::nullptr_t) {}
  // Takes over a reference the caller already holds (as creation functions give).
  static TComPtr Attach(T* object) {
    TComPtr p;
    p.ptr_ = object;
    return p;
  }
  TComPtr(const TComPtr& other) : ptr_(other.ptr_) {
    if (ptr_) ptr_->AddRef();
  }
  TComPtr(TComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  TComPtr& operator=(const TComPtr& other) {
    TComPtr copy(other);
    Swap(copy);
    return *this;
  }
  TComPtr& operator=(TComPtr&& other) noexcept {
    TComPtr moved(std::move(other));
    Swap(moved);
    return *this;
  }
  TComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~TComPtr() { Reset(); }

  // Releases the held reference and leaves the pointer empty.
  void Reset() {
    if (T* p = std::exchange(ptr_, nullptr)) p->Release();
  }
  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void Swap(TComPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

 private:
  T* ptr_ = nullptr;
};
