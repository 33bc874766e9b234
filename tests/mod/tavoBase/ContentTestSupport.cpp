// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include "tech/MiscUtils/CodePage.h"

// Converts between UTF-8 texts and items or packages, and supplies random functions that a test
// can repeat or dictate. The functions returned by both Function() methods capture this, so the
// random object has to outlive them.
std::unique_ptr<TContentItem> Item(const std::string& utf8Text) {
  auto item = std::make_unique<TContentItem>();
  item->Content().SetPlainText(Ansi(utf8Text.c_str()));
  return item;
}

void AddItems(TContentPackage& package, const std::vector<std::string>& utf8Texts) {
  for (const std::string& text : utf8Texts)
    package.Add(Item(text));
}

std::vector<std::string> Texts(const TContentPackage& package) {
  std::vector<std::string> texts;
  for (int i = 0; i < package.Count(); ++i)
    texts.push_back(AnsiToUtf8(package.Items(i)->Content().GetText()));
  return texts;
}

TSeededRandom::TSeededRandom(uint32_t seed)
    : generator_([seed] { return AnsiString("test seed ") + std::to_string(seed); }) {}

TRandomFunction TSeededRandom::Function() {
  return [this](int32_t n) { return generator_.RandomInt(n); };
}

TRandomFunction TScriptedRandom::Function() {
  return [this](int32_t n) {
    // Once the script is used up the answer is the highest value below n, or 0 if n is less than
    // 1.
    if (next_ >= values_.size())
      return n < 1 ? 0 : n - 1;
    const int32_t value = values_[next_++];
    // The max lets a scripted 0 pass when n is below 1.
    EXPECT_TRUE(value >= 0 && value < std::max(n, 1)) << "scripted " << value << " for " << n;
    return value;
  };
}
