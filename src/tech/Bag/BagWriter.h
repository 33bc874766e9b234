// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes one object data block: the magic, the class name, the sizes T and D
// (filled in by Commit), the values of the fields and, unless compact, the
// directory naming every field, its type and its offset in the data.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>

#include "tech/Bag/BagProcessor.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TFastMemoryStream;

class TBagWriter : public TBagProcessor {
public:
  // Starts a block for the class (its registry name) at the stream's position.
  TBagWriter(TStream& stream, std::string_view className);
  // A writer destroyed before Commit leaves T and D at 0 in the stream.
  ~TBagWriter() override;

  // When on, Commit writes no directory. A nested writer takes its parent's flag.
  // A compact writer does not collect the directory either, so turning the flag
  // off after fields were written in compact form is a programming error.
  void Compact(bool compact);
  bool IsCompact() const { return compact_; }

  // The version of the object's format; every SaveData writes it first.
  void WriteVersion(uint16_t version);
  void WriteInteger(int32_t value, std::string_view name);
  void WriteCardinal(uint32_t value, std::string_view name);
  void WriteString(std::string_view value, std::string_view name);
  // A missing list (nullptr) is written as an empty one.
  void WriteStrings(const AnsiStringList* list, std::string_view name);
  void WriteStrings(const AnsiStringList& list, std::string_view name) {
    WriteStrings(&list, name);
  }
  void WriteByte(uint8_t value, std::string_view name);
  void WriteWord(uint16_t value, std::string_view name);
  void WriteBoolean(bool value, std::string_view name);
  void WriteInt64(int64_t value, std::string_view name);
  void WriteDouble(double value, std::string_view name);
  void WriteSingle(float value, std::string_view name);
  void WriteOID(int64_t value, std::string_view name);
  void WriteSID(int64_t value, std::string_view name);
  // Days since 30 December 1899 0:00; the fraction is the time of day.
  void WriteDateTime(double value, std::string_view name);
  // The size of the stream, then its whole content from its beginning. The
  // stream's position is kept.
  void WriteBinary(TStream& data, std::string_view name);
  // The same bytes as WriteBinary, for a stream that is a part of the object
  // being saved (or of an object it owns), never one made while saving: it
  // outlives the save, so clones and comparisons may read it in place instead
  // of copying it (pictures, for instance).
  void WriteOwnBinary(TFastMemoryStream& data, std::string_view name);

  // Starts a nested block for the class on the same stream. The caller writes
  // its fields, commits it and discards it before writing to this writer again.
  std::unique_ptr<TBagWriter> BeginObject(std::string_view className, std::string_view name);
  // The object's data as a nested block (under its registry name). Fails with
  // "Class %s is non-storable." for an object that does not implement IStorable.
  void WriteObject(TSolidInterfacedObject& object, std::string_view name);
  // The same for an object known to be storable by its type.
  template <class T>
  requires(std::is_base_of_v<TSolidInterfacedObject, T>&&
               std::is_base_of_v<IStorable, T>) void WriteObject(T& object, std::string_view name) {
    WriteStorable(object, object, name);
  }

  // Writes the directory (unless compact) and fills in T and D; the stream is
  // left at the end of the block.
  void Commit();

private:
  // A nested writer on the parent's stream, with the parent's compact flag.
  TBagWriter(const TBagWriter& parent, std::string_view className);
  void Start(std::string_view className);
  void WriteStorable(TSolidInterfacedObject& object, IStorable& storable, std::string_view name);
  void CheckWritable() const {
    if (state_ != kStateOpen)
      FailBadState();
    CheckNoOpenChild();
  }
  [[noreturn]] void FailBadState() const;
  // Records a directory entry for the next value, at the current data offset.
  void AddEntry(const char* kind, std::initializer_list<std::string_view> strings) {
    CheckWritable();
    if (compact_)
      entriesSkipped_ = true;
    else
      AddDirectoryEntry(kind, strings);
  }
  void AddDirectoryEntry(const char* kind, std::initializer_list<std::string_view> strings);
  void AddElement(std::string_view tag, std::string_view name);
  void WriteBinaryField(TStream& data, std::string_view name, bool own);
  void WriteFixed(uint64_t value, int size);
  void WriteLength(size_t length);

  bool compact_ = false;
  bool entriesSkipped_ = false; // fields were written in compact form
  // The directory's entries, already in their stored form: each entry costs one
  // append instead of an object with a list of strings. The buffer comes from
  // the blocks written before and goes back to them when the block is done.
  AnsiString directory_;
  int32_t entryCount_ = 0;
};
