// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common part of the Bag writer and reader: one object data block on a
// stream shared with the blocks around it.
//
// A nested writer or reader works at the same stream position as its parent, so
// the parent must not go on while a child is open. Each processor knows its open
// child and refuses work until the child is committed or destroyed; the link is
// cut from both sides, so either may be destroyed first.
#include <cstdint>
#include <string_view>

#include "tech/Bag/BagShallowStream.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Stream.h"

class TBagProcessor {
public:
  static constexpr uint8_t kStateOpen = 1;
  static constexpr uint8_t kStateCommitted = 2;

  TBagProcessor(const TBagProcessor&) = delete;
  TBagProcessor& operator=(const TBagProcessor&) = delete;
  virtual ~TBagProcessor();

  TStream& Stream() const { return *stream_; }
  // The registry name of the class whose data the block holds.
  const AnsiString& ClassName() const { return className_; }
  int State() const { return state_; }
  // The stream position where the block's data starts.
  int64_t DataStart() const { return dataStart_; }

protected:
  // A root processor; a nested one shares its parent's stream.
  explicit TBagProcessor(TStream& stream)
      : stream_(&stream), shallow_(dynamic_cast<TBagShallowStream*>(&stream)) {}
  struct TNested {};
  TBagProcessor(const TBagProcessor& parent, TNested)
      : stream_(parent.stream_), shallow_(parent.shallow_) {}
  // Links a freshly made nested processor to this one.
  void AdoptChild(TBagProcessor& child);
  // Cuts the link to the parent: the child is finished with the shared stream.
  void ReleaseParent();
  // A programming error while a nested processor is still open.
  void CheckNoOpenChild() const {
    if (child_ != nullptr)
      FailOpenChild();
  }

  // The stream's position and whole reads and writes at it; on the memory
  // stream of clones and comparisons without a virtual call each.
  int64_t StreamPosition() const {
    return shallow_ != nullptr ? shallow_->CurrentPosition() : stream_->Position();
  }
  void Put(const void* bytes, int32_t count) {
    if (shallow_ != nullptr)
      shallow_->Append(bytes, count);
    else
      stream_->WriteBuffer(bytes, count);
  }
  void PutBytes(std::string_view bytes) {
    if (shallow_ != nullptr && bytes.size() <= 0x7FFFFFFF)
      shallow_->Append(bytes.data(), static_cast<int32_t>(bytes.size()));
    else
      stream_->WriteBytes(bytes);
  }
  void Get(void* buffer, int32_t count) {
    if (shallow_ == nullptr || !shallow_->ReadDirect(buffer, count))
      stream_->ReadBuffer(buffer, count);
  }

  TStream* stream_;
  TBagShallowStream* shallow_; // the stream, when it is one
  int64_t dataStart_ = 0;
  AnsiString className_;
  uint8_t state_ = 0;

private:
  [[noreturn]] static void FailOpenChild();

  TBagProcessor* parent_ = nullptr;
  TBagProcessor* child_ = nullptr;
};
