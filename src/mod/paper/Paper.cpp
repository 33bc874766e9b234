// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/Paper.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "mod/paper/GPO.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Holds a paper's objects in order and owns them, keeping each object's pointer back to the paper
// and the count of text runs in step with the list. Add goes through Insert, while Remove,
// RemoveAndMerge and MergeTextAt go through Delete. Changes end in Changed, which raises the
// version and calls the change handler at once; listeners hear right away too, or when the
// outermost bracket closes. Saving and loading use the same order: version, count, objects. When
// the paper dies, the objects lose their back pointer first, so that none can reach it while being
// destroyed.
TPaper::~TPaper() {
  for (auto& object : objects_)
    object->paper_ = nullptr;
}

TPaperObject* TPaper::Objects(int index) const {
  if (index < 0 || index >= Count())
    TV_PROGRAMMING_ERROR("Paper.Objects: index out of range");
  return objects_[index].get();
}

int TPaper::IndexOf(const TPaperObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (objects_[i].get() == object)
      return i;
  return -1;
}

bool TPaper::HasContent() const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [](const auto& object) { return object->HasContent(); });
}

int TPaper::Length() const {
  int length = 0;
  for (const auto& object : objects_)
    length += object->Length();
  return length;
}

TPaperObject* TPaper::Insert(std::unique_ptr<TPaperObject> object, int index) {
  TV_ASSERT(object);
  if (object->paper_) {
    // Its paper owns it: destroying it here would leave that paper a dangling entry.
    object.release();
    TV_PROGRAMMING_ERROR("Paper.Insert: the object already belongs to a paper");
  }
  if (index < 0 || index > Count())
    TV_PROGRAMMING_ERROR("Paper.Insert: index out of range");
  TPaperObject* inserted = object.get();
  objects_.insert(objects_.begin() + index, std::move(object));
  inserted->paper_ = this;
  if (dynamic_cast<TTPO*>(inserted))
    ++textRunCount_;
  Changed();
  return inserted;
}

TPaperObject* TPaper::Add(std::unique_ptr<TPaperObject> object) {
  return Insert(std::move(object), Count());
}

void TPaper::Delete(int index) {
  if (index < 0 || index >= Count())
    TV_PROGRAMMING_ERROR("Paper.Delete: index out of range");
  // The object leaves the list and loses its paper before it is destroyed, so its destructor
  // cannot report to a paper that still lists it. The type test needs the object alive, hence the
  // late reset.
  std::unique_ptr<TPaperObject> object = std::move(objects_[index]);
  objects_.erase(objects_.begin() + index);
  object->paper_ = nullptr;
  if (dynamic_cast<TTPO*>(object.get()))
    --textRunCount_;
  object.reset();
  Changed();
}

void TPaper::Remove(TPaperObject* object) {
  int index = IndexOf(object);
  if (index >= 0)
    Delete(index);
}

void TPaper::MergeTextAt(int index) {
  if (index < 0 || index + 1 >= Count())
    return;
  auto first = dynamic_cast<TTPO*>(objects_[index].get());
  auto second = dynamic_cast<TTPO*>(objects_[index + 1].get());
  if (!first || !second)
    return;
  TPaperUpdateGuard bracket(*this);
  first->SetText(first->Text() + second->Text());
  Delete(index + 1);
}

void TPaper::RemoveAndMerge(TPaperObject* object) {
  int index = IndexOf(object);
  if (index < 0)
    return;
  TPaperUpdateGuard bracket(*this);
  Delete(index);
  // After the deletion the former neighbours stand at index - 1 and index: in text, picture, text,
  // deleting the picture at 1 joins the runs at 0 and 1. Deleting the first object passes -1,
  // which MergeTextAt ignores.
  MergeTextAt(index - 1);
}

void TPaper::Clear() {
  if (objects_.empty())
    return;
  std::vector<std::unique_ptr<TPaperObject>> objects = std::move(objects_);
  objects_.clear();
  for (auto& object : objects)
    object->paper_ = nullptr;
  objects.clear();
  textRunCount_ = 0;
  Changed();
}

void TPaper::BeginUpdate() {
  // Only the outermost bracket takes the snapshot. Opened at version 5 and followed by two
  // changes, it closes at version 7 and listeners hear once; with no change the versions match and
  // they hear nothing.
  if (updateCount_ == 0)
    snapshot_ = version_;
  ++updateCount_;
}

void TPaper::EndUpdate() {
  if (updateCount_ <= 0)
    TV_PROGRAMMING_ERROR("Paper.EndUpdate: no update bracket is open");
  if (--updateCount_ == 0 && version_ != snapshot_)
    NotifyListeners();
}

void TPaper::Changed() {
  // Raised first, so that the handler and the listeners already see the new version.
  ++version_;
  if (onChange_)
    onChange_(*this);
  if (updateCount_ == 0)
    NotifyListeners();
}

void TPaper::NotifyListeners() {
  // A listener may remove itself while it is told.
  listeners_.VisitSnapshot([this](IChangeListener* listener) { listener->ObjectChanged(this); });
}

void TPaper::AddListener(IChangeListener* listener) {
  listeners_.push_back(listener);
}

void TPaper::RemoveListener(IChangeListener* listener) {
  listeners_.remove(listener);
}

void TPaper::StripAuthorData() {
  TPaperUpdateGuard bracket(*this);
  for (auto& object : objects_)
    object->StripAuthorData();
}

void TPaper::Assign(const TPaper& source) {
  // The self check protects the run count, which Clear would zero before it is read from source.
  // Cloning into a local list ahead of Clear leaves this paper as it was if a copy fails.
  if (&source == this)
    return;
  // The objects copy themselves: the same content as through the binary
  // form, without writing and reading it back.
  std::vector<std::unique_ptr<TPaperObject>> objects;
  objects.reserve(source.objects_.size());
  for (const auto& object : source.objects_)
    objects.push_back(object->Clone());
  TPaperUpdateGuard bracket(*this);
  Clear();
  objects_ = std::move(objects);
  for (auto& object : objects_)
    object->paper_ = this;
  textRunCount_ = source.textRunCount_;
  Changed();
}

bool TPaper::Equals(const TPaper& other) const {
  return ObjectsEqual(*this, other);
}

void TPaper::SaveData(TBagWriter& writer) {
  writer.WriteVersion(2);
  writer.WriteInteger(Count(), "ObjectCount");
  // "Objects[<i>]", made here rather than through Format: copying a question
  // saves every paper it holds.
  char name[32] = "Objects[";
  for (int i = 0; i < Count(); ++i) {
    // The digits overwrite the tail after the 8 characters of "Objects[", with room kept for the
    // bracket: 12 gives "Objects[12]", 11 characters long. No terminating zero is written, so the
    // length goes along.
    char* end = std::to_chars(name + 8, name + sizeof name - 1, i).ptr;
    *end++ = ']';
    writer.WriteObject(*objects_[i], std::string_view(name, static_cast<size_t>(end - name)));
  }
}

namespace {

std::unique_ptr<TPaperObject> CreatePaperObject(const AnsiString& className) {
  if (AnsiCompareText(className, "TPO") == 0)
    return std::make_unique<TTPO>();
  if (AnsiCompareText(className, "LPO") == 0)
    return std::make_unique<TLPO>();
  if (AnsiCompareText(className, "GPO") == 0)
    return std::make_unique<TGPO>();
  throw ETavoError(Format("Unknown paper object class: \"%s\".", {className}));
}

} // namespace

void TPaper::LoadData(TBagReader& reader) {
  Clear();
  TPaperUpdateGuard bracket(*this);
  uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: objects are read one by one
  // until it is reached or the data runs out.
  for (int32_t i = 0; i < count; ++i) {
    TBagReader nested(reader);
    std::unique_ptr<TPaperObject> object = CreatePaperObject(nested.ClassName());
    // Loaded while it has no paper yet, so its own change report goes nowhere; Add or SetText
    // below reports instead.
    object->LoadData(nested);
    // Data of version 1 could hold text runs side by side; they are one run now.
    TTPO* previous =
        version != 1 || objects_.empty() ? nullptr : dynamic_cast<TTPO*>(objects_.back().get());
    auto run = previous ? dynamic_cast<TTPO*>(object.get()) : nullptr;
    // In version 1 data the runs "a" and "b" side by side become "a b"; a line feed or picture
    // between them keeps them apart.
    if (run)
      previous->SetText(previous->Text() + " " + run->Text());
    else
      Add(std::move(object));
    nested.Commit();
  }
}
