// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RIPEMD-160 as published by its authors: 160-bit digest, 64-byte blocks.
#include <array>
#include <cstdint>

#include "tech/crypt/Hash.h"

class TRipeMD160 : public TBaseMD {
public:
  static constexpr int32_t Size = 20;

  TRipeMD160();
  ~TRipeMD160() override;
  int32_t DigestSize() const override { return Size; }

  // The digest of `bytes` in one call.
  static AnsiString Digest(std::string_view bytes);

protected:
  void InitState() override;
  void ProcessBlocks(const uint8_t* blocks, size_t count) override;
  void OutputDigest(uint8_t* digest) override;

private:
  std::array<uint32_t, 5> state_{};
};
