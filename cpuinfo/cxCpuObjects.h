#pragma once
// The object model of the CPU identification library.
//
// Every report object is handed out through exactly one abstract interface. The
// interface's operations are declared in slot order (after the three reference-counting
// slots, which std::shared_ptr stands for: the object is freed with its last reference).
// Each interface names itself by a GUID constant `kIid`. Nothing is cached: every
// accessor that returns an interface builds a new object, so reading a property twice
// executes CPUID twice. Results come back by value.

#include <cstdint>
#include <memory>

namespace cx {

struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

// Base of every interface: a virtual destructor and the identity query. `Supports`
// answers for the interface the object implements and for this base.
class ICxObject {
 public:
  static constexpr Guid kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual ~ICxObject() = default;
  virtual bool Supports(const Guid& iid) const { return iid == kIid; }
};

// Shared reference to a library object.
template <class T>
using Ref = std::shared_ptr<T>;

// Implements `Supports` for a class that implements interface I.
template <class I>
class Implements : public I {
 public:
  bool Supports(const Guid& iid) const override { return iid == I::kIid || ICxObject::Supports(iid); }
};

}  // namespace cx
