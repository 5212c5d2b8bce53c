#pragma once
// The value types every report of the CPU identification library returns: a boolean,
// a 16-bit word and a 32-bit number, each able to render itself as display text.

#include <cstdint>
#include <string>

#include "cpuinfo/cxCpuObjects.h"
#include "cpuinfo/cxCpuTexts.h"

namespace cx {

class ICpuBoolean : public ICxObject {
 public:
  static constexpr Guid kIid{0xD34AD555, 0x2CF5, 0x4E92, {0xB3, 0x86, 0x68, 0x60, 0x08, 0xF0, 0x3F, 0x41}};
  virtual bool Value() const = 0;
  virtual std::string AsYesNo() const = 0;
  virtual std::string AsTrueFalse() const = 0;
  virtual std::string AsOnOff() const = 0;
};

class ICpuWord : public ICxObject {
 public:
  static constexpr Guid kIid{0xDE266303, 0x9F21, 0x44F8, {0xA8, 0x39, 0x20, 0x96, 0xDB, 0x26, 0xCD, 0x9E}};
  virtual uint8_t HighByte() const = 0;
  virtual uint8_t LowByte() const = 0;
  virtual uint16_t Value() const = 0;
};

class ICpuNumber : public ICxObject {
 public:
  static constexpr Guid kIid{0xA1013670, 0x1034, 0x4493, {0x97, 0xF4, 0x1E, 0x42, 0x18, 0x55, 0xEB, 0x94}};
  virtual uint32_t Value() const = 0;
  virtual std::string AsString() const = 0;
  virtual Ref<ICpuWord> HighWord() const = 0;
  virtual Ref<ICpuWord> LowWord() const = 0;
  virtual uint8_t BitCount() const = 0;
  virtual Ref<ICpuBoolean> Bit(uint8_t index) const = 0;  // bit (index mod 32)
  virtual std::string AsSize() const = 0;                 // "1.5 Kb"
  virtual std::string AsHex() const = 0;                  // "$00000F12"
  virtual std::string AsSpeed() const = 0;                // the value in MHz: "2.4 Ghz"
  virtual std::string AsChars() const = 0;                // four bytes, low first
  virtual std::string AsVersion() const = 0;              // 4301: "4.3.01"
};

class TCpuBoolean final : public Implements<ICpuBoolean> {
 public:
  explicit TCpuBoolean(bool value) : value_(value) {}
  bool Value() const override { return value_; }
  std::string AsYesNo() const override;
  std::string AsTrueFalse() const override;
  std::string AsOnOff() const override;

 private:
  bool value_;
};

class TCpuWord final : public Implements<ICpuWord> {
 public:
  explicit TCpuWord(uint16_t value) : value_(value) {}
  uint8_t HighByte() const override { return static_cast<uint8_t>(value_ >> 8); }
  uint8_t LowByte() const override { return static_cast<uint8_t>(value_); }
  uint16_t Value() const override { return value_; }

 private:
  uint16_t value_;
};

class TCpuNumber final : public Implements<ICpuNumber> {
 public:
  explicit TCpuNumber(uint32_t value) : value_(value) {}
  uint32_t Value() const override { return value_; }
  std::string AsString() const override;
  Ref<ICpuWord> HighWord() const override;
  Ref<ICpuWord> LowWord() const override;
  uint8_t BitCount() const override;
  Ref<ICpuBoolean> Bit(uint8_t index) const override;
  std::string AsSize() const override;
  std::string AsHex() const override;
  std::string AsSpeed() const override;
  std::string AsChars() const override;
  std::string AsVersion() const override;

 private:
  uint32_t value_;
};

inline Ref<ICpuBoolean> MakeCpuBoolean(bool v) { return std::make_shared<TCpuBoolean>(v); }
inline Ref<ICpuNumber> MakeCpuNumber(uint32_t v) { return std::make_shared<TCpuNumber>(v); }

// The text forms, with explicit separators, for callers that format without an object.
// `format` defaults to the library's (English unless start-up loaded the user's).
std::string FormatCpuDecimal1(double value, const CpuNumberFormat& format = CpuFormat());
std::string FormatCpuSize(uint64_t value, const CpuNumberFormat& format = CpuFormat());
std::string FormatCpuSpeed(uint32_t megahertz, const CpuNumberFormat& format = CpuFormat());
std::string FormatCpuHex(uint32_t value);    // "$" and eight upper-case digits
std::string FormatHex8(uint32_t value);      // eight upper-case digits
std::string FormatCpuChars(uint32_t value);
std::string FormatCpuVersion(uint32_t value);

}  // namespace cx
