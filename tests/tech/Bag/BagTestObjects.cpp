// SPDX-License-Identifier: GPL-3.0-or-later
#include "BagTestObjects.h"

#include <gtest/gtest.h>

#include "tech/ClassReg/ClassRegistry.h"

// Saves and loads the sample objects of the Bag tests, registers their classes and decodes written
// blocks byte by byte. SaveData and LoadData must go through the fields in the same order, because
// the read calls pass no field names. The classes must be registered before a sample with an extra
// object is loaded, since that object is created by the class name found in its block. Le and Str
// build expected bytes, while DecodeBlock walks actual ones through a TCursor, which carries the
// position and a failure flag.
void TBagSample::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(integer, "Integer");
  writer.WriteCardinal(cardinal, "Cardinal");
  writer.WriteString(text, "Text");
  writer.WriteStrings(linesMissing ? nullptr : &lines, "Lines");
  writer.WriteByte(byte, "Byte");
  writer.WriteWord(word, "Word");
  writer.WriteBoolean(flag, "Flag");
  writer.WriteInt64(int64, "Int64");
  writer.WriteDouble(real, "Real");
  writer.WriteSingle(single, "Single");
  writer.WriteOID(oid, "OID");
  writer.WriteSID(sid, "SID");
  writer.WriteDateTime(moment, "Moment");
  writer.WriteOwnBinary(binary, "Binary");
  writer.WriteObject(child, "Child");
  writer.WriteBoolean(extra != nullptr, "HasExtra");
  if (extra)
    writer.WriteObject(*extra, "Extra");
}

void TBagSample::LoadData(TBagReader& reader) {
  // Counted before the version check, so a load that fails further on is counted too.
  ++loads;
  CheckFormat(reader.ReadVersion() < 2);
  integer = reader.ReadInteger();
  cardinal = reader.ReadCardinal();
  text = reader.ReadString();
  reader.ReadStrings(lines);
  byte = reader.ReadByte();
  word = reader.ReadWord();
  flag = reader.ReadBoolean();
  int64 = reader.ReadInt64();
  real = reader.ReadDouble();
  single = reader.ReadSingle();
  oid = reader.ReadOID();
  sid = reader.ReadSID();
  moment = reader.ReadDateTime();
  binary.Clear();
  reader.ReadBinary(binary);
  reader.ReadObject(child);
  // The old object is dropped first and the new one stored only after its block is loaded and
  // committed, so an exception on the way leaves extra null.
  extra.reset();
  if (reader.ReadBoolean()) {
    std::unique_ptr<TBagReader> nested = reader.OpenObject();
    std::unique_ptr<TSolidInterfacedObject> object =
        CreateRegisteredObject(ClassRefOf<TSolidInterfacedObject>(), nested->ClassName());
    StorableOf(*object).LoadData(*nested);
    nested->Commit();
    extra = std::move(object);
  }
}

void TBagMadeWhileSaving::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(size, "Size");
  writer.WriteInteger(seed, "Seed");
  TFastMemoryStream made;
  for (int32_t i = 0; i < size; ++i) {
    // The cast keeps the low eight bits: seed 250 with size 8 gives the bytes 250 to 255, then 0
    // and 1.
    const char c = static_cast<char>(seed + i);
    made.WriteBuffer(&c, 1);
  }
  writer.WriteBinary(made, "Made");
}

void TBagMadeWhileSaving::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
  size = reader.ReadInteger();
  seed = reader.ReadInteger();
  loaded.Clear();
  reader.ReadBinary(loaded);
}

void RegisterBagTestClasses() {
  static const bool registered = [] {
    TResourceModule module;
    for (const char* name : {"BagVersionOnly", "BagSample", "BagPlain", "BagMadeWhileSaving"})
      module.Add("classinfo", name, "");
    ClassRegistry().RegisterClasses({ClassRefOf<TBagVersionOnly>(), ClassRefOf<TBagSample>(),
                                     ClassRefOf<TBagPlain>(), ClassRefOf<TBagMadeWhileSaving>()},
                                    module);
    return true;
  }();
  (void)registered;
}

void FillSample(TBagSample& s) {
  s.integer = -123456789;
  s.cardinal = 0xFEDCBA98u;
  // The explicit length keeps the zero byte; built from the bare literal, the string would end
  // after "A".
  s.text = std::string("A\0B\xE0\xFF", 5);
  s.lines = {"one", "", std::string("\0", 1)};
  s.byte = 0xA5;
  s.word = 0xBEEF;
  s.flag = true;
  s.int64 = INT64_MIN + 7;
  s.real = -1.0 / 3.0;
  s.single = 2.5e-3f;
  s.oid = 0x0102030405060708;
  s.sid = -2;
  s.moment = 45000.75;
  s.binary.WriteBytes(std::string("\x00\x01\x02\xFF", 4));
  s.child.savedVersion = 1;
}

std::string Le(uint64_t value, int size) {
  std::string out;
  for (int i = 0; i < size; ++i)
    out += static_cast<char>(value >> (8 * i));
  return out;
}

std::string Str(const std::string& s) {
  return Le(s.size(), 4) + s;
}

namespace {

class TCursor {
public:
  TCursor(const std::string& bytes, size_t at) : bytes_(bytes), at_(at) {}
  size_t At() const { return at_; }
  bool Has(size_t n) const { return at_ + n <= bytes_.size(); }
  // A short read records a failure, leaves the position where it was and returns n zero bytes, so
  // Int can index the result without a check.
  std::string Take(size_t n) {
    if (!Has(n)) {
      ADD_FAILURE() << "block ends early at " << at_;
      failed_ = true;
      return std::string(n, '\0');
    }
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }
  int32_t Int() {
    const std::string s = Take(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= uint32_t(uint8_t(s[i])) << (8 * i);
    return static_cast<int32_t>(v);
  }
  std::string String() { return Take(static_cast<size_t>(std::max(Int(), 0))); }
  bool Failed() const { return failed_; }

private:
  const std::string& bytes_;
  size_t at_;
  bool failed_ = false;
};

} // namespace

TDecodedBlock DecodeBlock(const std::string& bytes, size_t offset) {
  TDecodedBlock block;
  TCursor in(bytes, offset);
  EXPECT_EQ(in.Take(4), "BAG\x1A");
  block.className = in.String();
  block.total = in.Int();
  // The total counts from here, so it includes the four bytes of dataSize. For a BagVersionOnly
  // block at offset 0 this is 26; a total of 33 ends the block at 59, and the data ends at 32,
  // which leaves 27 bytes of directory. With a total of 6 the end is 32 and there is no directory.
  const size_t afterTotal = in.At();
  block.dataSize = in.Int();
  block.data = in.Take(static_cast<size_t>(std::max(block.dataSize, 0)));
  const size_t end = afterTotal + static_cast<size_t>(std::max(block.total, 0));
  block.hasDirectory = in.At() < end;
  if (block.hasDirectory) {
    EXPECT_EQ(in.Take(4), "PCK\x1A");
    const int32_t count = in.Int();
    // Checking Failed stops the loop at the first short read, however large a count the damaged
    // bytes gave.
    for (int32_t i = 0; i < count && !in.Failed(); ++i) {
      TDecodedEntry entry;
      entry.kind = in.Take(4);
      const int32_t strings = in.Int();
      for (int32_t k = 0; k < strings && !in.Failed(); ++k)
        entry.strings.push_back(in.String());
      entry.offset = in.Int();
      block.entries.push_back(entry);
    }
  }
  EXPECT_EQ(in.At(), end) << "directory does not end where T says";
  block.length = end - offset;
  return block;
}
