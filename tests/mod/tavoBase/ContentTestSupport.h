// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixtures of the item question kinds: items named by short texts, the texts
// of a package, seeded and scripted random functions, and stored forms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "mod/tavoBase/framework/ContentPackage.h"
#include "tech/crypt/SecureRandom.h"

std::unique_ptr<TContentItem> Item(const std::string& utf8Text);
void AddItems(TContentPackage& package, const std::vector<std::string>& utf8Texts);
// The text of every item, in order.
std::vector<std::string> Texts(const TContentPackage& package);

// The program's generator seeded by a text of our choosing, so that a failing
// case can be run again.
class TSeededRandom {
public:
  explicit TSeededRandom(uint32_t seed);
  TRandomFunction Function();

private:
  TSecureRandom generator_;
};

// Answers the listed values in turn and then always n - 1, which makes a
// shuffle leave its list alone. A value that is not below n fails the test.
class TScriptedRandom {
public:
  explicit TScriptedRandom(std::vector<int32_t> values) : values_(std::move(values)) {}
  TRandomFunction Function();
  // How many scripted values were used.
  size_t Used() const { return next_; }

private:
  std::vector<int32_t> values_;
  size_t next_ = 0;
};
