// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small storable classes the Bag tests save and load, and a decoder of object
// data blocks written independently of the reader, so that the writer's bytes
// are checked against the layout itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/FastMemoryStream.h"

// Writes nothing but its version.
class TBagVersionOnly : public TSolidInterfacedObject, public IStorable {
public:
  static constexpr uint16_t kNewestVersion = 1;
  uint16_t savedVersion = kNewestVersion;
  uint16_t loadedVersion = 0;

  void SaveData(TBagWriter& writer) override { writer.WriteVersion(savedVersion); }
  void LoadData(TBagReader& reader) override {
    loadedVersion = reader.ReadVersion();
    CheckFormat(loadedVersion < kNewestVersion + 1);
  }
};
TV_CLASS_REF(TBagVersionOnly, TSolidInterfacedObject);

// One field of every type, a nested object and an optional child of any
// storable class (written as a presence flag and a nested block).
class TBagSample : public TSolidInterfacedObject, public IStorable {
public:
  int32_t integer = 0;
  uint32_t cardinal = 0;
  AnsiString text;
  AnsiStringList lines;
  bool linesMissing = false; // saved as a missing list
  uint8_t byte = 0;
  uint16_t word = 0;
  bool flag = false;
  int64_t int64 = 0;
  double real = 0;
  float single = 0;
  int64_t oid = 0;
  int64_t sid = 0;
  double moment = 0;
  TFastMemoryStream binary;
  TBagVersionOnly child;
  std::unique_ptr<TSolidInterfacedObject> extra;
  int loads = 0;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};
TV_CLASS_REF(TBagSample, TSolidInterfacedObject);

// Registered but not storable.
class TBagPlain : public TSolidInterfacedObject {};
TV_CLASS_REF(TBagPlain, TSolidInterfacedObject);

// Writes a binary field from a stream that exists only while it saves,
// made from its size and seed.
class TBagMadeWhileSaving : public TSolidInterfacedObject, public IStorable {
public:
  int32_t size = 0;
  int seed = 0;
  TFastMemoryStream loaded;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};
TV_CLASS_REF(TBagMadeWhileSaving, TSolidInterfacedObject);

// Registers the classes above once, each with an empty class-info.
void RegisterBagTestClasses();

// A sample with a distinct value in every field.
void FillSample(TBagSample& sample);

// Little-endian bytes for building expected blocks.
std::string Le(uint64_t value, int size);
std::string Str(const std::string& s); // signed 32-bit length, then the bytes

struct TDecodedEntry {
  std::string kind;
  std::vector<std::string> strings;
  int32_t offset = 0;
};

struct TDecodedBlock {
  std::string className;
  int32_t total = 0;
  int32_t dataSize = 0;
  std::string data;
  bool hasDirectory = false;
  std::vector<TDecodedEntry> entries;
  size_t length = 0; // bytes of the whole block
};

// Decodes the block at `offset` of `bytes` (gtest failures on malformed input).
TDecodedBlock DecodeBlock(const std::string& bytes, size_t offset = 0);
