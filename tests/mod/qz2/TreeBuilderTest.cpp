// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Qz2TestSupport.h"
#include "TestSupport.h"
#include "mod/qz2/TreeBuilder.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The tree as text: name[attribute=value,...]{child child ...}, in UTF-8.
std::string Dump(const TXmlElement& element) {
  std::string out = AnsiToUtf8(element.Name());
  if (element.AttributeCount() > 0) {
    out += "[";
    for (int i = 0; i < element.AttributeCount(); ++i) {
      if (i > 0)
        out += ",";
      out += AnsiToUtf8(element.Attribute(i).Name) + "=" + AnsiToUtf8(element.Attribute(i).Value);
    }
    out += "]";
  }
  if (element.ChildCount() > 0) {
    out += "{";
    // Children follow in document order, parted by one space, so the text shows both nesting and
    // order: "A[X=1]{B c{d} B}". Names and values are not escaped, so the expected texts must be
    // written with that in mind.
    for (int i = 0; i < element.ChildCount(); ++i)
      out += (i > 0 ? " " : "") + Dump(element.Child(i));
    out += "}";
  }
  return out;
}

// EXPECT_NE reports a missing root but does not stop, so the root is tested again before it is
// dereferenced. The text is made while the builder is still there.
std::string ParseAndDump(std::string_view document) {
  TTreeBuilder builder;
  builder.Parse(document);
  EXPECT_NE(builder.Root(), nullptr);
  return builder.Root() ? Dump(*builder.Root()) : "";
}

} // namespace

// The byte order mark, declaration, instructions, comments and white space between elements leave
// no trace in the tree. Names keep their case, namespace attributes are kept like others, and "/>"
// inside quotes does not end a tag.
TEST(TreeBuilder, AcceptsElementsAttributesWhiteSpaceCommentsAndInstructions) {
  struct TCase {
    std::string Document;
    std::string Tree;
  } cases[] = {
      {"<a/>", "a"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet href=\"x\"?>\n"
       "<!-- before --><a v=\"1\">\n <!-- inside --> <?pi data?>\t<b w='2'/>\r\n</a><!-- after "
       "-->\n",
       "a[v=1]{b[w=2]}"},
      {"<?xml version=\"1.0\"?><A X='1'><B/><c><d/></c><B/></A>", "A[X=1]{B c{d} B}"},
      {"<a x = \"1\"\n\ty='2' z=\"/>\"/>", "a[x=1,y=2,z=/>]"},
      {"<tavoTest xmlns:xsi=\"u\" xsi:loc=\"v\"/>", "tavoTest[xmlns:xsi=u,xsi:loc=v]"},
      {"<раздел имя=\"значение\"/>", "раздел[имя=значение]"},
      // Names are converted the plain way: what code page 1251 lacks becomes "?".
      {"<a一 x一=\"1\"/>", "a?[x?=1]"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ParseAndDump(c.Document), c.Tree) << c.Document;
}

TEST(TreeBuilder, RefusesWhatTheFormatDoesNotUse) {
  // Each level repeats the one below ten times, so l3 would grow to 1000 times "ha", 2000
  // characters for each use. It has to be refused just like the bare DOCTYPE in the list.
  const char* billionLaughs = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY l0 \"ha\">"
                              "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
                              "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
                              "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">]>"
                              "<a v=\"&l3;\">&l3;</a>";
  // Broken XML and well-formed XML with unused features give the same message. White space between
  // elements is accepted when literal, but not as a reference such as &#32;. The last document
  // contains null bytes, so its length of 10 is passed explicitly; a plain literal would end at
  // the first of them.
  const std::string documents[] = {
      "",
      "   ",
      "<a>text</a>",
      "<a> x </a>",
      "<a><b/>.</a>",
      "<a><![CDATA[ ]]></a>",
      "<!DOCTYPE a><a/>",
      "<!DOCTYPE a [<!ENTITY e \"x\">]><a v=\"&e;\"/>",
      billionLaughs,
      "<a>&amp;</a>",
      "<a>&#32;</a>",
      "<a>&#10;</a>",
      "<a v=\"&e;\"/>",
      "<a v=\"&#0;\"/>",
      "<a v=\"<\"/>",
      "<a><b></a>",
      "<a/><b/>",
      "<a/>junk",
      "<a",
      "<a x=\"1\" x=\"2\"/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
      "<a v=\"\xFF\"/>",
      std::string("\xFF\xFE<\0a\0/\0>\0", 10),
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    TTreeBuilder builder;
    EXPECT_TAVO_ERROR(builder.Parse(document), "XML parsing error.");
  }
}

// XML parsers commonly turn literal tabs and line breaks in attribute values into spaces. Here
// they must come through unchanged, even a carriage return with its line feed, since values hold
// the text of questions. Decimal and hexadecimal references both count: &#x410; and &#1041; are
// neighbours, 1040 and 1041.
TEST(TreeBuilder, KeepsWhiteSpaceOfAttributeValuesAndResolvesReferences) {
  struct TCase {
    std::string Raw;      // between the quotes, as written
    std::string Expected; // UTF-8
  } cases[] = {
      {"a\tb\n c\r\nd  ", "a\tb\n c\r\nd  "},
      {"a&#9;b&#10;&#13;", "a\tb\n\r"},
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&#x410;&#1041;&#xa0;", "АБ\u00A0"},
      {"Ёж", "Ёж"},
      {"'", "'"},
      {"", ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ParseAndDump("<a v=\"" + c.Raw + "\"/>"), "a[v=" + c.Expected + "]") << c.Raw;
}

TEST(TreeBuilder, ReadsTagsThatCrossInputBuffers) {
  // The start tag begins before and ends after the second buffer boundary.
  std::string value(3 * TTreeBuilder::kInputBufferSize, 'x');
  // A tab deep inside the value shows that white space is also kept when the value arrives in
  // several pieces.
  value[TTreeBuilder::kInputBufferSize] = '\t';
  // With K for the buffer size, the tag opens at offset K + 103 and the value runs from K + 109 to
  // 4K + 109, across the multiples 2K, 3K and 4K. The second attribute shows that parsing goes on
  // properly after it.
  std::string document = "<a>" + std::string(TTreeBuilder::kInputBufferSize + 100, ' ') +
                         "<b v=\"" + value + "\" w=\"&amp;\"/></a>";
  TTreeBuilder builder;
  builder.Parse(document);
  const TXmlElement& b = builder.Root()->Child(0);
  EXPECT_EQ(b.GetAttribute("v"), value);
  EXPECT_EQ(b.GetAttribute("w"), "&");
}

TEST(TreeBuilder, LongTokensAreFedInPiecesAsLongAsWhatThePartHolds) {
  // Read from a stream in pieces of 4 KiB, a token of 4 MiB would take a
  // thousand pieces, each making the parser scan all of the token so far
  // again. The pieces grow with what the parser holds, so a dozen do.
  const std::string big(4 << 20, 'x');
  // The long token is in turn an attribute value, a comment, an instruction and an element name;
  // the limit on reads holds for all four.
  struct TCase {
    std::string Document;
    std::string Tree;
  } cases[] = {
      {"<a v=\"" + big + "\"/>", "a[v=" + big + "]"},
      {"<a><!--" + big + "--><b/></a>", "a{b}"},
      {"<?pi " + big + "?><a/>", "a"},
      {"<a" + big + "/>", "a" + big},
  };
  for (const TCase& c : cases) {
    // Ten characters are enough to tell the cases apart; the whole document would put 4 MiB into a
    // failure message.
    SCOPED_TRACE(c.Document.substr(0, 10));
    TCountingStream input(c.Document);
    TTreeBuilder builder;
    builder.Parse(input);
    ASSERT_NE(builder.Root(), nullptr);
    EXPECT_EQ(Dump(*builder.Root()), c.Tree);
    // Pieces of a fixed 4 KiB would need over 1000 reads. The limit leaves room above the expected
    // dozen without letting that through.
    EXPECT_LT(input.Reads, 40);
    // The sum equals the document size, so growing pieces must not read a part of the input twice.
    EXPECT_EQ(input.BytesRead, static_cast<int64_t>(c.Document.size()));
  }
}

// 0x4E00 is 19968, the same character as the literal one in the second document. In a value it
// must raise the conversion error itself, not the general parsing error, whereas in a name it
// becomes "?".
TEST(TreeBuilder, ConversionErrorsOfValuesPassThrough) {
  for (const char* document : {"<a v=\"&#x4E00;\"/>", "<a v=\"一\"/>"}) {
    TTreeBuilder builder;
    EXPECT_TAVO_ERROR(builder.Parse(document),
                      "Can't convert character with code 19968 from Unicode.");
  }
}
