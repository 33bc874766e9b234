// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an object data block, read once from a plain stream and
// once from the memory stream of clones and comparisons, where the reader
// takes the bytes in place. The first input byte splits the rest into a run
// of the stream's own bytes, a referenced memory stream and another run, so
// that fields and headers fall across the joins. Both readings must end
// alike: the same failure, or objects that save to the same bytes; and the
// stream must be left at the same place.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagShallowStream.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

constexpr int kMaxDepth = 32;

} // namespace

// Every kind of field, a binary of its own and nested objects of its class.
class TMemoryFuzzNode : public TSolidInterfacedObject, public IStorable {
public:
  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteString(name_, "Name");
    writer.WriteStrings(labels_, "Labels");
    writer.WriteByte(byte_, "Byte");
    writer.WriteWord(word_, "Word");
    writer.WriteInt64(int64_, "Int64");
    writer.WriteOwnBinary(blob_, "Blob");
    writer.WriteInteger(static_cast<int32_t>(numbers_.size()), "Count");
    for (int32_t n : numbers_)
      writer.WriteInteger(n, "Number");
    WriteSIDs(writer, "Ids", ids_);
    for (auto& child : children_) {
      writer.WriteBoolean(true, "More");
      writer.WriteObject(*child, "Child");
    }
    writer.WriteBoolean(false, "More");
  }
  void LoadData(TBagReader& reader) override {
    CheckFormat(reader.ReadVersion() < 2);
    name_ = reader.ReadString();
    reader.ReadStrings(labels_);
    byte_ = reader.ReadByte();
    word_ = reader.ReadWord();
    int64_ = reader.ReadInt64();
    blob_.Clear();
    reader.ReadBinary(blob_);
    numbers_ = ReadIntegerArray(reader);
    ids_ = ReadSIDs(reader);
    children_.clear();
    while (reader.ReadBoolean()) {
      if (depth_ + 1 > kMaxDepth)
        throw ETavoError("Too deep.");
      auto child = std::make_unique<TMemoryFuzzNode>();
      child->depth_ = depth_ + 1;
      if (reader.Remaining() % 2 == 0) {
        reader.ReadObject(*child);
      } else {
        TBagReader nested(reader);
        child->LoadData(nested);
        nested.Commit();
      }
      children_.push_back(std::move(child));
    }
  }

private:
  int depth_ = 0;
  AnsiString name_;
  AnsiStringList labels_;
  uint8_t byte_ = 0;
  uint16_t word_ = 0;
  int64_t int64_ = 0;
  TFastMemoryStream blob_;
  std::vector<int32_t> numbers_;
  std::vector<int64_t> ids_;
  std::vector<std::unique_ptr<TMemoryFuzzNode>> children_;
};
TV_CLASS_REF(TMemoryFuzzNode, TSolidInterfacedObject);

namespace {

std::string Outcome(TStream& stream, int64_t size) {
  TMemoryFuzzNode node;
  std::string outcome;
  try {
    LoadObject(stream, size, node);
    TFastMemoryStream saved;
    SaveObject(node, saved);
    outcome = "loaded " + saved.ToString();
    if (!ObjectsEqual(*CloneObject(node), node))
      std::abort();
  } catch (const ETavoError& e) {
    outcome = "failed " + e.Message();
  }
  return outcome + " at " + std::to_string(stream.Position());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    TResourceModule module;
    module.Add("classinfo", "MemoryFuzzNode", "");
    ClassRegistry().RegisterClass(ClassRefOf<TMemoryFuzzNode>(), module);
    return true;
  }();
  (void)registered;
  if (size == 0)
    return 0;
  const std::string block(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Where the referenced part starts and how long it is, from the first byte.
  const size_t start = std::min<size_t>(block.size(), data[0] & 0x3F);
  const size_t length = std::min<size_t>(block.size() - start, (data[0] >> 6) * 7);

  TFastStringStream plain(block);
  TFastMemoryStream middle;
  middle.WriteBytes(block.substr(start, length));
  TBagShallowStream memory;
  memory.WriteBytes(block.substr(0, start));
  memory.WriteReference(middle);
  memory.WriteBytes(block.substr(start + length));
  memory.SetPosition(0);
  if (Outcome(plain, int64_t(block.size())) != Outcome(memory, int64_t(block.size())))
    std::abort();
  return 0;
}
