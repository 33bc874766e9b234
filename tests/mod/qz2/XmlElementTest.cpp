// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "mod/qz2/TreeBuilder.h"

namespace {

// Checks how parsed elements look up attributes and children, and which errors name what is
// missing. TTree parses in its constructor and keeps the builder, so references taken through Root
// are good as long as the TTree lives.
struct TTree {
  TTreeBuilder Builder;
  explicit TTree(std::string_view document) { Builder.Parse(document); }
  const TXmlElement& Root() const { return *Builder.Root(); }
};

} // namespace

TEST(XmlElement, LooksUpNamesWithoutRegardToCase) {
  TTree tree("<Question Type=\"select\" type=\"second\" EMPTY=\"\">"
             "<Content n=\"1\"/><other/><content n=\"2\"/></Question>");
  const TXmlElement& root = tree.Root();
  root.CheckName("question");
  // Two attributes differ only in case; the first in the document wins. The same goes for the two
  // content children below.
  EXPECT_EQ(root.GetAttribute("TYPE"), "select");
  AnsiString value = "stale";
  EXPECT_TRUE(root.FindAttribute("empty", value));
  EXPECT_EQ(value, "");
  // Set again so that the next check proves a failed lookup empties the output instead of leaving
  // it alone.
  value = "stale";
  EXPECT_FALSE(root.FindAttribute("id", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(root.GetChild("CONTENT").GetAttribute("n"), "1");
  EXPECT_EQ(root.FindChild("Other"), &root.Child(1));
  EXPECT_EQ(root.FindChild("labels"), nullptr);
  EXPECT_EQ(root.ChildCount(), 3);
  EXPECT_EQ(root.AttributeCount(), 3);
}

TEST(XmlElement, FailuresNameWhatIsMissing) {
  TTree tree("<question><Content/></question>");
  const TXmlElement& root = tree.Root();
  EXPECT_TAVO_ERROR(root.CheckName("section"),
                    "Element \"question\" found instead of expected \"section\".");
  EXPECT_TAVO_ERROR(root.GetAttribute("id"),
                    "Attribute \"id\" of element \"question\" is missing.");
  EXPECT_TAVO_ERROR(root.GetChild("labels"),
                    "Element \"labels\" not found in parent element \"question\".");
  // The only child has index 0, so 1 is just past the end; with no attributes, even index 0 is out
  // of range.
  EXPECT_PROGRAMMING_ERROR(root.Child(1));
  EXPECT_PROGRAMMING_ERROR(root.Child(-1));
  EXPECT_PROGRAMMING_ERROR(root.Attribute(0));
}
