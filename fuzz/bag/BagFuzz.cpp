// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an object data block, loaded into a small tree of nested
// objects that reads every kind of field. Loading must either succeed or fail
// with a data error; a loaded tree must save and load back to an equal tree.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// Deepest level of nested nodes. Loading recurses once per level, so without a limit a crafted
// input could exhaust the stack instead of ending in a data error.
constexpr int kMaxDepth = 64;

} // namespace

// The flat part of the tree: one field for each fixed-size kind. LoadData must read in exactly the
// order SaveData writes, as the reads pass no field names.
class TFuzzLeaf : public TSolidInterfacedObject, public IStorable {
public:
  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteByte(byte_, "Byte");
    writer.WriteWord(word_, "Word");
    writer.WriteCardinal(cardinal_, "Cardinal");
    writer.WriteInt64(int64_, "Int64");
    writer.WriteSingle(single_, "Single");
    writer.WriteDateTime(moment_, "Moment");
    writer.WriteOID(oid_, "OID");
  }
  void LoadData(TBagReader& reader) override {
    // SaveData writes version 1; version 2 and above is refused.
    CheckFormat(reader.ReadVersion() < 2);
    byte_ = reader.ReadByte();
    word_ = reader.ReadWord();
    cardinal_ = reader.ReadCardinal();
    int64_ = reader.ReadInt64();
    single_ = reader.ReadSingle();
    moment_ = reader.ReadDateTime();
    oid_ = reader.ReadOID();
  }

private:
  uint8_t byte_ = 0;
  uint16_t word_ = 0;
  uint32_t cardinal_ = 0;
  int64_t int64_ = 0;
  float single_ = 0;
  double moment_ = 0;
  int64_t oid_ = 0;
};
TV_CLASS_REF(TFuzzLeaf, TSolidInterfacedObject);

// A node with the variable-length kinds of field, a list of children of either class and one leaf
// held by value. Children recurse through LoadData, which is how the input decides the shape of
// the tree.
class TFuzzNode : public TSolidInterfacedObject, public IStorable {
public:
  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteString(name_, "Name");
    writer.WriteStrings(labels_, "Labels");
    writer.WriteInteger(integer_, "Integer");
    writer.WriteDouble(real_, "Real");
    writer.WriteOwnBinary(blob_, "Blob");
    // The count goes before the numbers because LoadData takes both back with one ReadIntegerArray
    // call.
    writer.WriteInteger(static_cast<int32_t>(numbers_.size()), "Count");
    for (int32_t n : numbers_)
      writer.WriteInteger(n, "Number");
    WriteSIDs(writer, "Ids", ids_);
    // Each child is preceded by true and the list ends with false, so no count is needed: two
    // children give true, child, true, child, false.
    for (auto& child : children_) {
      writer.WriteBoolean(true, "More");
      writer.WriteObject(*child, "Child");
    }
    writer.WriteBoolean(false, "More");
    writer.WriteObject(leaf_, "Leaf");
  }
  void LoadData(TBagReader& reader) override {
    CheckFormat(reader.ReadVersion() < 2);
    name_ = reader.ReadString();
    reader.ReadStrings(labels_);
    integer_ = reader.ReadInteger();
    real_ = reader.ReadDouble();
    // The blob and the children are emptied first, so that nothing held before the load remains
    // among what is read.
    blob_.Clear();
    reader.ReadBinary(blob_);
    numbers_ = ReadIntegerArray(reader);
    ids_ = ReadSIDs(reader);
    children_.clear();
    while (reader.ReadBoolean()) {
      std::unique_ptr<TBagReader> nested = reader.OpenObject();
      // The class comes from the data, so a child may be a node or a leaf.
      std::unique_ptr<TSolidInterfacedObject> child =
          CreateRegisteredObject(ClassRefOf<TSolidInterfacedObject>(), nested->ClassName());
      if (auto* node = dynamic_cast<TFuzzNode*>(child.get())) {
        // The root has depth 0. A node at depth 63 may still hold one at 64, but a node child of
        // that one gives 65 > 64 and throws. Leaves are not counted, since they hold no children.
        if (depth_ + 1 > kMaxDepth)
          throw ETavoError("Too deep.");
        // Set before the child loads, because its own LoadData checks its children against this
        // value.
        node->depth_ = depth_ + 1;
      }
      StorableOf(*child).LoadData(*nested);
      nested->Commit();
      children_.push_back(std::move(child));
    }
    reader.ReadObject(leaf_);
  }

private:
  // Not saved; a parent sets it anew during each load, and the root keeps 0.
  int depth_ = 0;
  AnsiString name_;
  AnsiStringList labels_;
  int32_t integer_ = 0;
  double real_ = 0;
  TFastMemoryStream blob_;
  std::vector<int32_t> numbers_;
  std::vector<int64_t> ids_;
  std::vector<std::unique_ptr<TSolidInterfacedObject>> children_;
  TFuzzLeaf leaf_;
};
TV_CLASS_REF(TFuzzNode, TSolidInterfacedObject);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The target is called many times in one process, so a static initialiser registers the classes
  // just once.
  static const bool registered = [] {
    TResourceModule module;
    module.Add("classinfo", "FuzzNode", "");
    module.Add("classinfo", "FuzzLeaf", "");
    ClassRegistry().RegisterClasses({ClassRefOf<TFuzzNode>(), ClassRefOf<TFuzzLeaf>()}, module);
    return true;
  }();
  (void)registered;

  TFastStringStream stream(AnsiString(reinterpret_cast<const char*>(data), size));
  TFuzzNode node;
  try {
    LoadObject(stream, stream.Size(), node);
  } catch (const ETavoError&) {
    return 0;
  }
  // What was read must survive a save and a load, and a clone, unchanged.
  TFastMemoryStream saved;
  // The lowest bit of the input's first byte sets the last argument, so inputs exercise both of
  // its values.
  SaveObject(node, saved, data[0] & 1);
  // Saving leaves the position at the end, so it is moved back before loading.
  saved.SetPosition(0);
  TFuzzNode again;
  // Outside the try block on purpose: data the program has just saved must load, so an error here
  // ends the run.
  LoadObject(saved, saved.Size(), again);
  if (!ObjectsEqual(node, again))
    std::abort();
  if (!ObjectsEqual(*CloneObject(node), node))
    std::abort();
  return 0;
}
