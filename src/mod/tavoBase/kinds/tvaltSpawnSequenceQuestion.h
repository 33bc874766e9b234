// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw of one session of an ordering question and its record: which
// items and distractors the pool shows, in which order. Applying the record
// to a clone of the authored question builds the pool and makes the state
// the correct order of the pool positions, so the copy can be rebuilt from
// the record alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/tavoBase/modifiers/tvModifier.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/crypt/SecureRandom.h"

class TSequenceQuestion;

class TtvaltSpawnSequenceQuestion : public TtvAlterant {
public:
  // One code per displayed pool position: sequence item k as k, distractor t
  // as -t-1.
  const std::vector<int32_t>& Placement() const { return placement_; }
  void SetPlacement(std::vector<int32_t> placement);

  // A new record drawn for the question with `random`.
  static std::unique_ptr<TtvaltSpawnSequenceQuestion> Draw(const TSequenceQuestion& question,
                                                           const TRandomFunction& random);
  // The correct answer of the placement: the pool positions of the sequence
  // items, in their authored order.
  static std::vector<int32_t> CorrectOrder(const std::vector<int32_t>& placement);

  // The question must be an ordering question whose lists are the authored
  // ones; a placement that does not fit them is a programming error.
  void Apply(std::unique_ptr<TQuestion>& question) override;

  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  std::vector<int32_t> placement_;
};

TV_CLASS_REF(TtvaltSpawnSequenceQuestion, TtvAlterant);
