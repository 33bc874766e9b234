#pragma once
// Writes one object data block: the magic, the class name, the sizes T and D
// (filled in by Commit), the values of the fields and, unless compact, the
// directory naming every field, its type and its offset in the data.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "tech/Bag/BagProcessor.h"
#include "tech/MiscUtils/AnsiString.h"

class TFastMemoryStream;
class TSolidInterfacedObject;

class TBagWriter : public TBagProcessor {
public:
  // Starts a block for the class (its registry name) at the stream's position.
  TBagWriter(TStream& stream, std::string_view className);
  // A writer destroyed before Commit leaves T and D at 0 in the stream.
  ~TBagWriter() override;

  // When on, Commit writes no directory. A nested writer takes its parent's flag.
  void Compact(bool compact) { compact_ = compact; }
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

  // Writes the directory (unless compact) and fills in T and D; the stream is
  // left at the end of the block.
  void Commit();

private:
  TBagWriter(TStream& stream, std::string_view className, bool compact);
  void Start(std::string_view className);
  void CheckWritable() const;
  // Records a directory entry for the next value, at the current data offset.
  void AddEntry(const char* kind, std::initializer_list<std::string_view> strings);
  void AddElement(std::string_view tag, std::string_view name);
  void WriteBinaryField(TStream& data, std::string_view name, bool own);
  void WriteFixed(uint64_t value, int size);
  void WriteLength(size_t length);

  bool compact_ = false;
  // The directory's entries, already in their stored form: each entry costs one
  // append instead of an object with a list of strings.
  AnsiString directory_;
  int32_t entryCount_ = 0;
};
