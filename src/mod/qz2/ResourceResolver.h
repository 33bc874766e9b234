// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the reader of a test document finds the members its elements name
// (pictures and their sources). One member is open at a time.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/Stream.h"

class TZipReader;

class TResourceResolver {
public:
  virtual ~TResourceResolver() = default;
  // Which member the name finds (the same member always gives the same
  // number), or -1 when none; the member need not be opened.
  virtual int IndexOfResource(std::string_view name) = 0;
  // Opens the member for reading its data.
  virtual void OpenResource(std::string_view name) = 0;
  // For a compressed member: opens it for reading the compressed bytes as they
  // are, gives the uncompressed size and CRC-32, and returns true. For a
  // stored one it opens nothing and returns false.
  virtual bool OpenRawResource(std::string_view name, int32_t& uncompressedSize,
                               uint32_t& crc32) = 0;
  virtual TStream* ResourceStream() = 0;
  // Closes the open member; checks the CRC-32 of an ordinary open.
  virtual void CloseResource() = 0;
};

// The members of a ZIP archive.
class TZipResourceResolver : public TResourceResolver {
public:
  explicit TZipResourceResolver(TZipReader& reader) : reader_(reader) {}

  int IndexOfResource(std::string_view name) override;
  void OpenResource(std::string_view name) override;
  bool OpenRawResource(std::string_view name, int32_t& uncompressedSize, uint32_t& crc32) override;
  TStream* ResourceStream() override;
  void CloseResource() override;

private:
  TZipReader& reader_; // not owned
};
