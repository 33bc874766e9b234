// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads one object data block. Reading is positional: the fields are taken in
// the order the writer wrote them, each checked against the data that remains;
// the directory is never looked at and is skipped by Commit.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "tech/Bag/BagProcessor.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TBagReader : public TBagProcessor {
public:
  // Reads and checks the block header at the stream's position. The block may
  // occupy at most `size` bytes of the stream (a negative size is a programming
  // error). Afterwards the reader stands at the start of the data.
  TBagReader(TStream& stream, int64_t size);
  // The reader OpenObject makes, for a nested reader kept on the stack: the
  // block at the parent's position, limited to the data that remains there.
  explicit TBagReader(TBagReader& parent);
  ~TBagReader() override;

  int32_t TotalSize() const { return totalSize_; } // T
  int32_t DataSize() const { return dataSize_; }   // D
  // D minus the data bytes consumed so far.
  int32_t Remaining() const;
  // Fails with "Insufficient data when reading \"%s\": %d byte(s) needed, %d
  // available." (the block's class name) unless `count` data bytes remain.
  void Need(int64_t count) const;

  uint16_t ReadVersion();
  int32_t ReadInteger();
  uint32_t ReadCardinal();
  AnsiString ReadString();
  // Clears the list first, and again when reading fails.
  void ReadStrings(AnsiStringList& list);
  uint8_t ReadByte();
  uint16_t ReadWord();
  bool ReadBoolean(); // any non-zero byte is true
  int64_t ReadInt64();
  double ReadDouble();
  float ReadSingle();
  int64_t ReadOID();
  int64_t ReadSID();
  double ReadDateTime();
  // Appends the block's bytes at the end of the target stream.
  void ReadBinary(TStream& target);

  // A reader for the nested block at the current position, limited to the data
  // that remains here. The caller reads it (its ClassName tells which class to
  // create), commits it and discards it; this reader then goes on after it.
  std::unique_ptr<TBagReader> OpenObject();
  // Loads the object from the nested block, whatever class name the block carries.
  // Fails with "Class %s is non-storable." for an object that does not implement
  // IStorable.
  void ReadObject(TSolidInterfacedObject& object);
  // The same for an object known to be storable by its type.
  template <class T>
  requires(std::is_base_of_v<TSolidInterfacedObject, T>&&
               std::is_base_of_v<IStorable, T>) void ReadObject(T& object) {
    ReadStorable(object);
  }
  // Passes over the nested block, its directory included.
  void SkipObject();

  // Positions the stream at the end of the block, past unread data and the directory.
  void Commit();

private:
  // Reads and checks the header through a budget of `size` bytes.
  void ReadHeader(int64_t size);
  void ReadStorable(IStorable& storable);
  void CheckReadable() const;
  uint64_t ReadFixed(int size);
  int32_t ReadLength();

  int32_t totalSize_ = 0;
  int32_t dataSize_ = 0;
};
