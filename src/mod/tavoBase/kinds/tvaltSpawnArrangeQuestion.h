// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw of one session of a classification question and its record:
// which item of which category is shown at each pool position. Applying the
// record to a clone of the authored question fills the pool, makes the state
// the category of every pool item and empties the categories, so the copy can
// be rebuilt from the record alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/tavoBase/modifiers/tvModifier.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/crypt/SecureRandom.h"

class TArrangeQuestion;

struct TArrangePlacementItem {
  int32_t CategoryIndex;
  int32_t ItemIndex; // within the category's Data

  bool operator==(const TArrangePlacementItem&) const = default;
};

class TtvaltSpawnArrangeQuestion : public TtvAlterant {
public:
  // One pair per displayed pool position.
  const std::vector<TArrangePlacementItem>& Placement() const { return placement_; }
  void SetPlacement(std::vector<TArrangePlacementItem> placement);

  // A new record drawn for the question with `random`.
  static std::unique_ptr<TtvaltSpawnArrangeQuestion> Draw(const TArrangeQuestion& question,
                                                          const TRandomFunction& random);

  // The question must be a classification question whose categories are the
  // authored ones; a placement that does not fit them is a programming error.
  void Apply(std::unique_ptr<TQuestion>& question) override;

  void SaveData(TBagWriter& writer) override;

protected:
  // A negative count of pairs, or one whose bytes do not fit in 32 bits, fails
  // with "tvaltSpawnArrangeQuestion.LoadDataInternal: Invalid item count: %d.".
  void ReadData(TBagReader& reader) override;

private:
  std::vector<TArrangePlacementItem> placement_;
};

TV_CLASS_REF(TtvaltSpawnArrangeQuestion, TtvAlterant);
