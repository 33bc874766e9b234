// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw of one session of a matching question and its record. Drawing
// picks the base items shown and the right items shown and shuffles the
// right list; applying the record to a clone of the authored question puts
// exactly those items in place and makes the question's state the correct
// mapping, so the copy can be rebuilt from the record alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/tavoBase/modifiers/tvModifier.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/crypt/SecureRandom.h"

class TBindQuestion;

class TtvaltSpawnBindQuestion : public TtvAlterant {
public:
  // Authored base-item indices in display order (ascending).
  const std::vector<int32_t>& LeftPlacement() const { return leftPlacement_; }
  void SetLeftPlacement(std::vector<int32_t> placement);
  // One code per displayed right position: the authored index r of the
  // partner of a shown base item, or -r-1 for any other right item.
  const std::vector<int32_t>& RightPlacement() const { return rightPlacement_; }
  void SetRightPlacement(std::vector<int32_t> placement);

  // A new record drawn for the question with `random` (RandomInt of the
  // generator, or of another generator in tests). A question with fewer
  // right items than base items is a programming error.
  static std::unique_ptr<TtvaltSpawnBindQuestion> Draw(const TBindQuestion& question,
                                                       const TRandomFunction& random);
  // The correct mapping of the placement: for each displayed base item the
  // displayed position of its partner.
  static std::vector<int32_t> CorrectMapping(const std::vector<int32_t>& leftPlacement,
                                             const std::vector<int32_t>& rightPlacement);

  // The question must be a matching question whose lists are the authored
  // ones; a placement that does not fit them is a programming error.
  void Apply(std::unique_ptr<TQuestion>& question) override;

  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::vector<int32_t> leftPlacement_;
  std::vector<int32_t> rightPlacement_;
};

TV_CLASS_REF(TtvaltSpawnBindQuestion, TtvAlterant);
