// SPDX-License-Identifier: GPL-3.0-or-later
// Clones and comparisons of papers with large pictures, whose bytes they read
// from the pictures in place.
#include <gtest/gtest.h>

#include <random>

#include "PaperTestSupport.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// Bytes that do not compress, so that a picture's source stays large too.
std::string Noise(size_t size, unsigned seed) {
  // A fixed seed repeats the same bytes, so a test can call this again for the expected value.
  // With one seed, a shorter result is the beginning of a longer one.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

TGPO& AddPicture(TPaper& paper, const std::string& image, const std::string& source) {
  auto picture = std::make_unique<TGPO>();
  TFastStringStream bytes(image);
  picture->SetData("PNGObject", bytes);
  // An empty source is left unset, which differs from setting an empty one: the picture then has
  // no source at all.
  if (!source.empty())
    picture->SetSourceData(source);
  return static_cast<TGPO&>(*paper.Add(std::move(picture)));
}

TEST(PaperCopy, LargePicturesAreCopiedAndComparedByContent) {
  TPaper paper;
  FillPaper(paper, "ab/\n/cd");
  AddPicture(paper, Noise(20000, 1), Noise(30000, 2));
  AddPicture(paper, Noise(9000, 3), ""); // no source: an empty one is saved
  std::unique_ptr<TPaper> clone = CloneObject(paper);
  EXPECT_TRUE(ObjectsEqual(paper, *clone));
  // The runs and the line feed take indexes 0 to 2, so the first picture is at 3.
  auto& copied = static_cast<TGPO&>(*clone->Objects(3));
  EXPECT_EQ(copied.GetSourceData(), Noise(30000, 2));
  EXPECT_EQ(copied.Data().ToString(), static_cast<TGPO&>(*paper.Objects(3)).Data().ToString());

  using Change = void (*)(TGPO&);
  // The changes are hard to notice on purpose: one bit in the image's last byte, another source of
  // equal length, and a source one byte shorter that matches the old one up to its end. Content
  // has to be compared to the last byte, and lengths too.
  const Change changes[] = {
      [](TGPO& p) {
        std::string image = Noise(20000, 1);
        image[19999] ^= 1;
        TFastStringStream bytes(image);
        p.SetData("PNGObject", bytes);
      },
      [](TGPO& p) { p.SetSourceData(Noise(30000, 4)); },
      [](TGPO& p) { p.SetSourceData(Noise(29999, 2)); },
  };
  for (const Change change : changes) {
    std::unique_ptr<TPaper> changed = CloneObject(paper);
    change(static_cast<TGPO&>(*changed->Objects(3)));
    EXPECT_FALSE(ObjectsEqual(paper, *changed));
    // Inequality must hold from both sides, whichever paper is the shorter.
    EXPECT_FALSE(ObjectsEqual(*changed, paper));
    // The clone that was made first keeps what it was given.
    EXPECT_TRUE(ObjectsEqual(paper, *clone));
  }
}

TEST(PaperCopy, AssignCopiesEveryObjectIntoTheTarget) {
  TPaper source;
  FillPaper(source, "ab/\n/cd/\n");
  AddPicture(source, Noise(5000, 5), Noise(7000, 6));
  FillPaper(source, "ab/\n/cd/\n/ef");
  AddPicture(source, Noise(100, 7), "");

  TPaper target;
  FillPaper(target, "old/\n/#");
  TChangeCounter listener;
  target.AddListener(&listener);
  const uint64_t version = target.Version();
  target.Assign(source);
  // One notification covers the whole assignment, however many objects are dropped and added.
  EXPECT_EQ(listener.count, 1);
  EXPECT_GT(target.Version(), version);
  EXPECT_TRUE(ObjectsEqual(source, target));
  EXPECT_EQ(target.TextRunCount(), source.TextRunCount());
  ASSERT_EQ(target.Count(), source.Count());
  for (int i = 0; i < target.Count(); ++i) {
    // Copied objects must belong to the target and be distinct from the source's, or the two
    // papers would share them.
    EXPECT_EQ(target.Objects(i)->Paper(), &target);
    EXPECT_NE(target.Objects(i), source.Objects(i));
  }
  // The copy is the target's own.
  static_cast<TTPO&>(*target.Objects(0)).SetText("changed");
  // Changing the target's first run must leave the source's text alone.
  EXPECT_EQ(Describe(source).substr(0, 2), "ab");
  EXPECT_EQ(listener.count, 2);

  target.Assign(target); // nothing happens
  EXPECT_EQ(listener.count, 2);
  target.RemoveListener(&listener);
}

} // namespace
