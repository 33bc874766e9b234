// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text patterns judge the short answer a student types: each pattern gives the
// quality (0 to 1) the answer earns when the pattern accepts it, 0 when it does
// not. A composite holds an ordered list of patterns; the first one that
// accepts decides, so the list order is the priority order.
#include <memory>
#include <string_view>
#include <vector>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TTextPattern : public TVersionedObjectEx, public IStorable {
public:
  // The quality the answer earns, 0 when the pattern rejects it.
  virtual float Match(std::string_view answer) const;
  // The pattern's text as shown to people.
  virtual AnsiString GetText() const;
  // Replaces `find` by `replace` (case-insensitively) inside the pattern and
  // returns the number of replacements.
  virtual int ReplaceText(std::string_view find, std::string_view replace);
  // Gives the options the values a new pattern gets in the editor.
  virtual void SetDefaults();
  // Whether every option has the value SetDefaults gives it.
  virtual bool HasDefaultOptions() const;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
};

TV_CLASS_REF(TTextPattern, TVersionedObjectEx);

// An owned, ordered list of patterns of any class, composites included. The
// children's changes are the composite's changes. Every operation checks the
// nesting depth first, so that composites nested without end stop with an error.
class TCompositeTextPattern : public TTextPattern, public IChangeListener {
public:
  TCompositeTextPattern();
  ~TCompositeTextPattern() override;

  int Count() const { return static_cast<int>(patterns_.size()); }
  // Fails with "Bad child pattern index %d (count = %d)." outside the list.
  TTextPattern* Patterns(int index) const;
  TTextPattern* Add(std::unique_ptr<TTextPattern> pattern);
  void Delete(int index);
  // Moves the child at `from` so that it ends at `to`; both indexes checked.
  void Move(int from, int to);
  void Clear();

  // The first child's result above 0, or 0 when none accepts.
  float Match(std::string_view answer) const override;
  // The first child's text, or empty without children.
  AnsiString GetText() const override;
  // The sum over the children.
  int ReplaceText(std::string_view find, std::string_view replace) override;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  void CheckIndex(int index) const;

  std::vector<std::unique_ptr<TTextPattern>> patterns_;
};

TV_CLASS_REF(TCompositeTextPattern, TTextPattern);

// Start-up of the text patterns: registers the pattern classes and the
// regular-expression engine ("BasicTextPattern", "RegExpTextPattern",
// "CompositeTextPattern", "RegExpProcessor"). Calling it again does nothing.
void tavoBase_Simple_RegisterPatterns();
