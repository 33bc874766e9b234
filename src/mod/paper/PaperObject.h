// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The objects a paper is made of: text runs, line feeds and pictures (GPO.h).
#include <memory>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/SmallObjectPool.h"
#include "tech/MiscUtils/VersionedObject.h"

class TPaper;

// Papers hold many small objects: they take their memory from the pool.
class TPaperObject : public TSolidInterfacedObject, public IStorable, public TSmallObject {
public:
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  virtual std::unique_ptr<TPaperObject> Create() const = 0;
  // A copy of the object, not inserted anywhere: the same data as CloneObject
  // gives. Text runs and line feeds copy themselves directly (papers are
  // copied by the hundred when a session copy of a question is made).
  virtual std::unique_ptr<TPaperObject> Clone() const;
  // Removes data that a student copy must not carry; nothing here.
  virtual void StripAuthorData() {}
  virtual bool HasContent() const = 0;
  // The number of text positions the object occupies in its paper.
  virtual int Length() const = 0;
  virtual AnsiString GetPlainText() const = 0;

  // The paper that owns the object; none until inserted.
  TPaper* Paper() const { return paper_; }

protected:
  // Every setter ends with this: the owning paper records the change.
  void Changed();

private:
  friend class TPaper;
  TPaper* paper_ = nullptr;
};

// A text run: code page 1251 text without line breaks.
TV_CLASS_REF(TPaperObject, TSolidInterfacedObject);

class TTPO : public TPaperObject {
public:
  TTPO() = default;
  explicit TTPO(std::string_view text) : text_(text) {}

  const AnsiString& Text() const { return text_; }
  void SetText(std::string_view text);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  std::unique_ptr<TPaperObject> Create() const override { return std::make_unique<TTPO>(); }
  std::unique_ptr<TPaperObject> Clone() const override { return std::make_unique<TTPO>(text_); }
  bool HasContent() const override;
  int Length() const override { return static_cast<int>(text_.size()); }
  AnsiString GetPlainText() const override { return text_; }

private:
  AnsiString text_;
};

// A line feed.
class TLPO : public TPaperObject {
public:
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  std::unique_ptr<TPaperObject> Create() const override { return std::make_unique<TLPO>(); }
  std::unique_ptr<TPaperObject> Clone() const override { return std::make_unique<TLPO>(); }
  bool HasContent() const override { return false; }
  int Length() const override { return 1; }
  AnsiString GetPlainText() const override { return " "; }
};

TV_CLASS_REF(TTPO, TPaperObject);
TV_CLASS_REF(TLPO, TPaperObject);
