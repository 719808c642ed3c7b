#pragma once
// Root classes of the component framework: every published object derives from
// TObject (so that Assign can tell classes apart), every owned component from
// TComponent.

#include <cstdint>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

// Persistent objects copy themselves from another object of their class.
class TPersistent : public TObject {
 public:
  // Copies from source when it is of a class this object understands; otherwise
  // leaves this object unchanged.
  virtual void Assign(const TObject* source) { (void)source; }
};

enum TComponentStateFlag : uint32_t {
  csLoading = 1u << 0,
  csDesigning = 1u << 1,
  csDestroying = 1u << 2,
};

class TComponent : public TPersistent {
 public:
  // The owner frees its owned components when it is destroyed, in reverse order.
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  uint32_t ComponentState() const { return state_; }
  bool IsLoading() const { return (state_ & csLoading) != 0; }
  bool IsDesigning() const { return (state_ & csDesigning) != 0; }
  bool IsDestroying() const { return (state_ & csDestroying) != 0; }
  // Called when a stored form has been read into the component; clears csLoading.
  virtual void Loaded() { state_ &= ~csLoading; }
  void SetLoadingState(bool loading) {
    state_ = loading ? (state_ | csLoading) : (state_ & ~csLoading);
  }

  std::string Name;
  int32_t Tag = 0;

 protected:
  // Derived destructors call this first so that handlers can see the component going.
  void MarkDestroying() { state_ |= csDestroying; }

 private:
  TComponent* owner_;
  std::vector<TComponent*> owned_;
  uint32_t state_ = 0;
};
