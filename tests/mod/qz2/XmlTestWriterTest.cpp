// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "Qz2TestSupport.h"
#include "TestSupport.h"
#include "mod/qz2/XmlTestWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

using TEmit = std::function<void(TXmlTestEventSink&)>;

// Every call uses a writer of its own, so no state passes between tests. The callback supplies
// only elements and resources; the stylesheet member and the XML prologue come from the writer
// itself. Flags are set before the write starts.
AnsiString WriteArchive(const TEmit& emit, uint32_t flags = 0) {
  TXmlTestWriter writer;
  writer.SetFlags(flags);
  TFastMemoryStream stream;
  writer.WriteArchive(stream, emit);
  return stream.ToString();
}

AnsiString WriteXml(const TEmit& emit, uint32_t flags = 0) {
  return MemberData(WriteArchive(emit, flags), "test.xml");
}

// An array, not a pointer, so that sizeof gives the length of the text plus its closing null.
const char kPrologue[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<?xml-stylesheet type=\"text/xsl\" href=\"styles/qz2html.xsl\"?>\n";

// One element <e> holding one attribute; gives the attribute as written.
std::string WrittenAttribute(const char* element, const char* attribute, const AnsiString& value,
                             uint32_t flags) {
  AnsiString xml = WriteXml(
      [&](TXmlTestEventSink& sink) {
        sink.StartElement("root");
        sink.StartElement(element);
        sink.WriteAttribute(attribute, value);
        sink.EndElement();
        sink.EndElement();
      },
      flags);
  // Everything around the value is known exactly, so the value is cut out between head and tail
  // and not parsed. That keeps its escapes visible: a "<" comes back as "&lt;".
  std::string head = std::string(kPrologue) + "<root>\n  <" + element + " " + attribute + "=\"";
  std::string tail = "\"/>\n</root>\n";
  EXPECT_EQ(xml.substr(0, head.size()), head);
  EXPECT_GE(xml.size(), head.size() + tail.size());
  EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
  return xml.substr(head.size(), xml.size() - head.size() - tail.size());
}

} // namespace

TEST(XmlTestWriter, LaysOutElementsWithIndentationAndEmptyElementTags) {
  // How a start tag ends depends on the next event: b is ended at once and becomes "<b/>", while c
  // gets a child and keeps an open tag with a closing one later. Each level indents by two spaces,
  // so e, three levels down, has six.
  AnsiString xml = WriteXml([](TXmlTestEventSink& sink) {
    sink.StartElement("a");
    sink.WriteAttribute("x", "1");
    sink.WriteAttribute("y", "");
    sink.StartElement("b");
    sink.EndElement();
    sink.StartElement("c");
    sink.WriteAttribute("z", "2");
    sink.StartElement("d");
    sink.StartElement("e");
    sink.EndElement();
    sink.EndElement();
    sink.EndElement();
    sink.EndElement();
  });
  EXPECT_EQ(xml, std::string(kPrologue) + "<a x=\"1\" y=\"\">\n"
                                          "  <b/>\n"
                                          "  <c z=\"2\">\n"
                                          "    <d>\n"
                                          "      <e/>\n"
                                          "    </d>\n"
                                          "  </c>\n"
                                          "</a>\n");
}

TEST(XmlTestWriter, WritesTheEmptyTestFixtureByteForByte) {
  AnsiString xml = WriteXml([](TXmlTestEventSink& sink) {
    sink.StartElement("tavoTest");
    sink.WriteAttribute("version", "2");
    sink.WriteAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    sink.WriteAttribute("xsi:noNamespaceSchemaLocation", "http://tavo.example.org/schema/qz2.xsd");
    sink.StartElement("section");
    sink.WriteAttribute("title", "");
    sink.EndElement();
    sink.StartElement("testInfo");
    sink.WriteAttribute("nextQuestionId", "1");
    sink.EndElement();
    sink.EndElement();
  });
  EXPECT_EQ(xml, SourceFile("tests/data/qz2/empty/test.xml"));
  // The other fixtures are compared only in their first lines, to show that they begin with the
  // same prologue the writer gives.
  for (const char* fixture : {"kinds", "modifiers", "profiles", "export"})
    EXPECT_EQ(SourceFile(std::string("tests/data/qz2/") + fixture + "/test.xml")
                  .substr(0, sizeof kPrologue - 1),
              kPrologue)
        << fixture;
}

TEST(XmlTestWriter, WritesTheMembersInOrderStylesheetFirstAndXmlLast) {
  // Resources may be written while an element is open. Each is begun, filled through
  // ResourceStream and ended before the next one; they must appear in that order, with the XML
  // after them although its root was started first.
  AnsiString archive = WriteArchive([](TXmlTestEventSink& sink) {
    sink.StartElement("root");
    sink.BeginResource("images/1.png");
    sink.ResourceStream()->WriteBytes("png bytes");
    sink.EndResource();
    sink.BeginResource("images/2.JPG");
    sink.ResourceStream()->WriteBytes("jpeg bytes");
    sink.EndResource();
    sink.BeginResource("images/3.dat.bin");
    sink.ResourceStream()->WriteBytes("other bytes");
    sink.EndResource();
    // The raw deflate form of "abc".
    sink.BeginRawResource("images/2.dat", 3, 0x352441C2);
    // The size given above is that of the unpacked text, 3, not of the five bytes written here.
    // The explicit length is needed because the last byte is zero.
    sink.ResourceStream()->WriteBytes(std::string("\x4b\x4c\x4a\x06\x00", 5));
    sink.EndResource();
    sink.EndElement();
  });
  std::vector<TArchiveMember> members = ReadArchive(archive);
  // The last extension decides whether a member is stored or compressed, without regard to case:
  // 2.JPG is stored like 1.png, and 3.dat.bin is compressed.
  struct TExpected {
    const char* Name;
    bool Stored;
    std::string Data;
  } expected[] = {
      {"styles/qz2html.xsl", false, SourceFile("resources/qz2html.xsl")},
      {"images/1.png", true, "png bytes"},
      {"images/2.JPG", true, "jpeg bytes"},
      {"images/3.dat.bin", false, "other bytes"},
      {"images/2.dat", false, "abc"},
      {"test.xml", false, std::string(kPrologue) + "<root/>\n"},
  };
  // The loop indexes the expected list by the member count, so a difference must stop the test
  // first.
  ASSERT_EQ(members.size(), std::size(expected));
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].Name, expected[i].Name);
    EXPECT_EQ(members[i].Stored, expected[i].Stored) << expected[i].Name;
    EXPECT_EQ(members[i].Data, expected[i].Data) << expected[i].Name;
  }
}

// With wfHardSpaces, spaces at the start and end of a value all become hard, and a run inside
// keeps its first space plain: "a  b " gives a, space, hard space, b, hard space. This holds for
// the value attribute of text and pattern elements, in any case of the names; titles, labels and
// tabs stay as they are.
TEST(XmlTestWriter, EscapesAndTransformsAttributeValues) {
  struct TCase {
    // With wfSanitizeControls, control characters become "?" except tab, line feed and carriage
    // return. Both flags may be set together; a space beside a replaced character still counts as
    // first or last.
    uint32_t Flags;
    const char* Element;
    const char* Attribute;
    std::string Value;    // UTF-8, becomes program text
    std::string Expected; // UTF-8 as written
  } cases[] = {
      {0, "text", "value", "<&\"'>", "&lt;&amp;&quot;&apos;&gt;"},
      {0, "text", "value", "a\tb\nc\r\nd", "a\tb\nc\r\nd"},
      {0, "text", "value", "Ёж №5", "Ёж №5"},
      {0, "text", "value", "a  b ", "a  b "},
      {wfHardSpaces, "text", "value", "a  b ", "a \u00A0b\u00A0"},
      {wfHardSpaces, "pattern", "value", "  x   y  z  ",
       "\u00A0\u00A0x \u00A0\u00A0y \u00A0z\u00A0\u00A0"},
      {wfHardSpaces, "TEXT", "Value", " a", "\u00A0a"},
      {wfHardSpaces, "text", "value", "   ", "\u00A0\u00A0\u00A0"},
      {wfHardSpaces, "text", "title", "a  b ", "a  b "},
      {wfHardSpaces, "label", "value", "a  b ", "a  b "},
      {wfHardSpaces, "text", "value", "a\t\tb", "a\t\tb"},
      {wfSanitizeControls, "text", "title", "\x01x\x1F\t\n\r", "?x?\t\n\r"},
      {wfSanitizeControls | wfHardSpaces, "text", "value", " \x02 ", "\u00A0?\u00A0"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WrittenAttribute(c.Element, c.Attribute, Ansi(c.Value), c.Flags), c.Expected)
        << c.Element << " " << c.Attribute << " " << c.Value << " flags " << c.Flags;
}

// The null character is refused even with wfSanitizeControls, which replaces the other control
// characters. Without that flag, 1 and 31 stand for both ends of the refused range.
TEST(XmlTestWriter, RefusesValuesThatXmlCannotCarry) {
  struct TCase {
    uint32_t Flags;
    // Held as a string with its length, because a plain pointer would lose what follows the null
    // character.
    AnsiString Value;
    const char* Message;
  } cases[] = {
      {0, AnsiString("a\0b", 3), "Value of the attribute \"title\" contains null character."},
      {wfSanitizeControls, AnsiString("\0", 1),
       "Value of the attribute \"title\" contains null character."},
      {0, "a\x01", "Value of the attribute \"title\" contains control character 1."},
      {0, "\x1F", "Value of the attribute \"title\" contains control character 31."},
  };
  for (const TCase& c : cases) {
    TXmlTestWriter writer;
    writer.SetFlags(c.Flags);
    TFastMemoryStream stream;
    EXPECT_TAVO_ERROR(writer.WriteArchive(stream,
                                          [&](TXmlTestEventSink& sink) {
                                            sink.StartElement("root");
                                            sink.WriteAttribute("title", c.Value);
                                            sink.EndElement();
                                          }),
                      c.Message);
    // A failed write leaves the writer ready for the next document.
    TFastMemoryStream again;
    writer.WriteArchive(again, [](TXmlTestEventSink& sink) {
      sink.StartElement("root");
      sink.EndElement();
    });
    // Nothing of the failed document may remain: neither its root, which was never ended, nor the
    // title attribute.
    EXPECT_EQ(MemberData(again.ToString(), "test.xml"), std::string(kPrologue) + "<root/>\n");
  }
}

TEST(XmlTestWriter, BrokenEventOrderAndUnsafeMemberNamesAreProgrammingErrors) {
  // In turn: an element left open at the end, an attribute after a child has already closed the
  // start tag, an end without a start, and member names with ".." or a backslash, which could
  // point outside the folder when unpacked.
  const TEmit broken[] = {
      [](TXmlTestEventSink& sink) { sink.StartElement("root"); },
      [](TXmlTestEventSink& sink) {
        sink.StartElement("root");
        sink.StartElement("child");
        sink.EndElement();
        sink.WriteAttribute("late", "1");
        sink.EndElement();
      },
      [](TXmlTestEventSink& sink) { sink.EndElement(); },
      [](TXmlTestEventSink& sink) { sink.BeginResource("../1.png"); },
      [](TXmlTestEventSink& sink) { sink.BeginRawResource("images\\1.dat", 0, 0); },
  };
  // Every case gets a new writer, so one broken sequence cannot cause the error expected of the
  // next.
  for (const TEmit& emit : broken) {
    TXmlTestWriter writer;
    TFastMemoryStream stream;
    EXPECT_PROGRAMMING_ERROR(writer.WriteArchive(stream, emit));
  }
}
