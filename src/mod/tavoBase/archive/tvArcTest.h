// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An archived work ("Работа"): the record of one run of a test for many
// respondents, as a storage may keep it. Its stored data is one zlib-packed
// block holding the header, the respondents and every question each of them
// was given. This program reads it, writes it back when it is copied, and
// shows the profile the work ran under.
#include <memory>
#include <vector>

#include "mod/tavoBase/archive/tvArcHeader.h"
#include "mod/tavoBase/archive/tvArcItem.h"
#include "mod/tavoBase/archive/tvArcUser.h"
#include "mod/tavoSystem/StoredObject.h"
#include "tech/ClassReg/ClassRef.h"

class TtvArcTest : public TStoredObject {
public:
  TtvArcTest();
  ~TtvArcTest() override;

  TtvArcHeader& Header() { return *header_; }
  const TtvArcHeader& Header() const { return *header_; }

  int UserCount() const { return static_cast<int>(users_.size()); }
  // Outside the list a programming error.
  TtvArcUser& Users(int index) const;
  TtvArcUser& AddUser(std::unique_ptr<TtvArcUser> user);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  TtvArcItem& Items(int index) const;
  TtvArcItem& AddItem(std::unique_ptr<TtvArcItem> item);

  void SaveData(TBagWriter& writer) override;

protected:
  // Damaged packed data fails with "Decompression error.".
  void ReadData(TBagReader& reader) override;

private:
  std::unique_ptr<TtvArcHeader> header_;
  std::vector<std::unique_ptr<TtvArcUser>> users_;
  std::vector<std::unique_ptr<TtvArcItem>> items_;
};

TV_CLASS_REF(TtvArcTest, TStoredObject);

// Start-up of the archived works: registers "tvArcTest" with its class-info and
// the records it holds (with the profile classes). The question kinds register
// the alterants and states that items hold. Calling it again does nothing.
void tavoBase_Archive_Register();
