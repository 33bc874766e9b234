#pragma once
// Owned, ordered lists of modifiers and of alterants. Each list listens to its
// elements, so a change of an element is a change of the list.
#include <memory>
#include <vector>

#include "mod/tavoBase/tvModifier.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestion;

class TtvModifierList final : public TVersionedObjectEx, public IChangeListener, public IStorable {
public:
  TtvModifierList() = default;
  ~TtvModifierList() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // Fails with "Bad modifier index %d (count = %d).".
  TtvModifier* Items(int index) const;
  int IndexOf(const TtvModifier* modifier) const; // -1 when absent
  // Takes ownership and listens to the modifier.
  TtvModifier* Add(std::unique_ptr<TtvModifier> modifier);
  void Delete(int index);
  // Moves the modifier at `from` so that it ends at `to` (both checked).
  void Move(int from, int to);
  void Clear();
  void Assign(const TtvModifierList& source);
  std::unique_ptr<TtvModifierList> Clone() const;

  // Apply of every modifier in list order.
  void ApplyAll(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants);
  void StripAuthorData();

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  void CheckIndex(int index) const;

  std::vector<std::unique_ptr<TtvModifier>> items_;
};

TV_CLASS_REF(TtvModifierList, TVersionedObjectEx);

class TtvAlterantList final : public TVersionedObjectEx, public IChangeListener, public IStorable {
public:
  TtvAlterantList() = default;
  ~TtvAlterantList() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // Fails with "Bad alterant index %d (count = %d).".
  TtvAlterant* Items(int index) const;
  // Takes ownership and listens to the alterant.
  TtvAlterant* Add(std::unique_ptr<TtvAlterant> alterant);
  void Clear();
  void Assign(const TtvAlterantList& source);
  std::unique_ptr<TtvAlterantList> Clone() const;

  // Apply of every alterant in list order.
  void ApplyAll(std::unique_ptr<TQuestion>& question);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  std::vector<std::unique_ptr<TtvAlterant>> items_;
};

TV_CLASS_REF(TtvAlterantList, TVersionedObjectEx);
