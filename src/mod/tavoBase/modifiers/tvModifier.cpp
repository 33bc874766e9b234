// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/modifiers/tvModifier.h"

#include "mod/tavoBase/framework/Question.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Provides the common base behaviour of modifiers and alterants: class-info lookup, cloning and
// versioned storage. This lookup goes from the object to its registered class, its descriptor, the
// category and the property, and gives null as soon as a step finds nothing. Title and
// EditorClassName turn that null into a fallback. LoadData is the fixed outer step of reading and
// calls the virtual ReadData, which subclasses extend.
const TPropertyDescriptor* ModifierProperty(const TtvModifier& modifier, std::string_view name) {
  const TClassRef* classRef = ClassRegistry().FindClassOf(modifier);
  if (classRef == nullptr)
    return nullptr;
  const TClassDescriptor* descriptor = ClassRegistry().FindDescriptor(*classRef);
  const TCategoryDescriptor* category =
      descriptor ? descriptor->FindCategory("catModifier") : nullptr;
  return category ? category->FindProperty(name) : nullptr;
}

} // namespace

// Does nothing by default, so a subclass without an override adds no alterant.
void TtvModifier::Apply(std::unique_ptr<TQuestion>&, TtvAlterantList&) {}

void TtvModifier::StripAuthorData() {}

AnsiString TtvModifier::Title() const {
  if (const TPropertyDescriptor* title = ModifierProperty(*this, "Title"))
    return title->Value();
  return Format(Ansi("<неизвестный модификатор> (%s)"), {ObjectRegistryName(*this)});
}

AnsiString TtvModifier::EditorClassName() const {
  const TPropertyDescriptor* editor = ModifierProperty(*this, "EditorClass");
  return editor ? editor->Value() : AnsiString();
}

std::unique_ptr<TtvModifier> TtvModifier::Clone() const {
  return CloneObject(*this);
}

void TtvModifier::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
}

void TtvModifier::LoadData(TBagReader& reader) {
  // The guard spans the whole read, so changes signalled by setters in ReadData fall within one
  // bracket.
  TModifyGuard bracket(*this);
  ReadData(reader);
  Changed();
}

void TtvModifier::ReadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
}

void TtvAlterant::Apply(std::unique_ptr<TQuestion>&) {}

std::unique_ptr<TtvAlterant> TtvAlterant::Clone() const {
  return CloneObject(*this);
}

void TtvAlterant::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
}

void TtvAlterant::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  ReadData(reader);
  // Called even if no setter saw a difference, so a load counts as a change.
  Changed();
}

void TtvAlterant::ReadData(TBagReader& reader) {
  // Reads the version written by the base SaveData; a subclass must call this before reading its
  // own part.
  CheckFormat(reader.ReadVersion() < 2);
}
