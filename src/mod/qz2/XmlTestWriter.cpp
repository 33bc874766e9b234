// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/XmlTestWriter.h"

#include "mod/qz2/Stylesheet.h"
#include "mod/qz2/TestXmlizer.h"
#include "mod/qz2/XmlStreamBuilder.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"
#include "tech/zip/MemberName.h"
#include "tech/zip/ZipWriter.h"

namespace {

// Packs a test document into a zip archive: the stylesheet first, then the resources, and the XML
// last. WriteArchive passes this object as the sink to a callback, whose element calls go to the
// XML builder and whose resource calls go straight to the zip. The XML is therefore collected in
// memory until the callback returns. The names of the open elements and hasChild_ steer the
// indentation and the form of the end tags.
constexpr std::string_view kStylesheetMember = "styles/qz2html.xsl";
constexpr std::string_view kXmlMember = "test.xml";
constexpr char16_t kNoBreakSpace = 0x00A0;

// Pictures are compressed already; deflating them again gains nothing.
bool IsStoredMember(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return false;
  std::string_view extension = name.substr(dot);
  // The extension keeps its dot and case is ignored, so "a.b.PNG" is stored while a member named
  // just "png" is not.
  return SameTextAnsi(extension, ".png") || SameTextAnsi(extension, ".jpg");
}

} // namespace

// Keeps the length and changes only spaces: two before "a", three between "a" and "b" and one
// after "b" become two no-break, then one plain and two no-break, then one no-break. In a value of
// spaces alone the first loop replaces them all and the others find nothing to do.
std::u16string HardenSpaces(std::u16string_view value) {
  std::u16string result(value);
  size_t end = result.size();
  while (end > 0 && result[end - 1] == u' ')
    result[--end] = kNoBreakSpace;
  size_t begin = 0;
  while (begin < end && result[begin] == u' ')
    result[begin++] = kNoBreakSpace;
  // Runs of the inner part: the first space stays, the others become no-break.
  bool inRun = false;
  for (size_t i = begin; i < end; ++i) {
    if (result[i] != u' ') {
      inRun = false;
      continue;
    }
    if (inRun)
      result[i] = kNoBreakSpace;
    inRun = true;
  }
  return result;
}

TXmlTestWriter::TXmlTestWriter() = default;
TXmlTestWriter::~TXmlTestWriter() = default;

void TXmlTestWriter::WriteDocument(const TtvTestDocument& document, TStream& stream) {
  WriteArchive(stream,
               [&](TXmlTestEventSink& sink) { TTestXmlizer(sink).WriteDocument(document); });
}

void TXmlTestWriter::WriteArchive(TStream& stream,
                                  const std::function<void(TXmlTestEventSink&)>& emitXml) {
  // A builder exists only while an archive is being written, so this refuses a nested call, and
  // does so before the guard below could clear the outer call's state.
  TV_ASSERT(!builder_);
  struct TReset {
    TXmlTestWriter& writer;
    ~TReset() {
      // Runs on exceptions too, so the next archive starts from empty state. The builder goes
      // before the stream it refers to.
      writer.builder_.reset();
      writer.xml_.reset();
      writer.zip_.reset();
      writer.elements_.clear();
    }
  } reset{*this};

  zip_ = std::make_unique<TZipWriter>(&stream);
  std::string_view stylesheet = Qz2ExportStylesheet();
  zip_->BeginEntry(kStylesheetMember, (flags_ & wfStoreMembers) != 0);
  zip_->EntryStream()->WriteBytes(stylesheet);
  zip_->EndEntry();

  xml_ = std::make_unique<TFastMemoryStream>();
  builder_ = std::make_unique<TXmlStreamBuilder>(*xml_);
  elements_.clear();
  hasChild_ = false;
  builder_->WriteXmlDeclaration();
  builder_->WriteLineBreak(0);
  builder_->WriteProcessingInstruction(
      "xml-stylesheet", Format("type=\"text/xsl\" href=\"%s\"", {kStylesheetMember}));

  emitXml(*this);

  // Each element started by the callback must have been ended by now.
  TV_ASSERT(elements_.empty());
  // Moves the builder's last buffered bytes into xml_; saving before this would cut off the end of
  // the document.
  builder_->EndDocument();
  zip_->BeginEntry(kXmlMember, (flags_ & wfStoreMembers) != 0);
  xml_->SaveToStream(*zip_->EntryStream());
  zip_->EndEntry();
  zip_->Finish();
}

void TXmlTestWriter::WriteIndent(size_t depth) {
  builder_->WriteLineBreak(int(2 * depth));
}

void TXmlTestWriter::StartElement(std::string_view name) {
  TV_ASSERT(builder_);
  // The name is not pushed yet, so the size is the new element's depth, 0 for the root. The line
  // break also closes the parent's start tag.
  WriteIndent(elements_.size());
  builder_->StartElement(name);
  elements_.emplace_back(name);
  hasChild_ = false;
}

void TXmlTestWriter::EndElement() {
  TV_ASSERT(builder_ && !elements_.empty());
  AnsiString name = std::move(elements_.back());
  elements_.pop_back();
  // Without a child the start tag is still open, and a line break here would close it and prevent
  // the short form.
  if (hasChild_)
    WriteIndent(elements_.size());
  builder_->EndElement(name);
  // Now describes the parent, which has just gained a child; its end tag will get a line of its
  // own.
  hasChild_ = true;
  if (elements_.empty())
    builder_->WriteLineBreak(0);
}

void TXmlTestWriter::WriteAttribute(std::string_view name, std::string_view value) {
  // Once a child has ended, hasChild_ is set and the parent can take no more attributes.
  TV_ASSERT(builder_ && !elements_.empty() && !hasChild_);
  int control = -1; // the first character that XML cannot carry
  for (char c : value) {
    if (c == '\0')
      throw ETavoError(Format("Value of the attribute \"%s\" contains null character.", {name}));
    // Only the first control character is kept for the message, but the scan goes on, because a
    // null further along is refused even when sanitizing.
    if (control < 0 && static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r')
      control = c;
  }
  const bool sanitize = (flags_ & wfSanitizeControls) != 0;
  // XML 1.0 has no way to carry these characters, not even as references:
  // written as they are, they would make a file that no longer opens.
  if (control >= 0 && !sanitize)
    throw ETavoError(
        Format("Value of the attribute \"%s\" contains control character %d.", {name, control}));
  if ((flags_ & wfHardSpaces) && SameTextAnsi(name, "value") &&
      (SameTextAnsi(elements_.back(), "text") || SameTextAnsi(elements_.back(), "pattern"))) {
    std::u16string text = AnsiToUnicode(value);
    // Controls get this far only with wfSanitizeControls set; they are replaced here because the
    // builder's UTF-16 overload does not do it.
    for (char16_t& c : text)
      if (c < 32 && c != 9 && c != 10 && c != 13)
        c = u'?';
    builder_->WriteAttribute(name, HardenSpaces(text));
    return;
  }
  // With sanitize off, the check above has already refused the control characters that the builder
  // would assert on.
  builder_->WriteAttribute(name, value, sanitize);
}

// The HTML export writes pictures under their member names, so no archive
// written here may hold a name that would leave the pictures' folder.
void TXmlTestWriter::BeginResource(std::string_view memberName) {
  TV_ASSERT(zip_ && IsSafeMemberName(memberName));
  // Pictures are stored whatever the flag says; other members are deflated unless wfStoreMembers
  // is set.
  zip_->BeginEntry(memberName, (flags_ & wfStoreMembers) != 0 || IsStoredMember(memberName));
}

void TXmlTestWriter::BeginRawResource(std::string_view memberName, int64_t uncompressedSize,
                                      uint32_t crc32) {
  TV_ASSERT(zip_ && IsSafeMemberName(memberName));
  zip_->BeginRawEntry(memberName, uncompressedSize, crc32);
}

TStream* TXmlTestWriter::ResourceStream() {
  TV_ASSERT(zip_);
  return zip_->EntryStream();
}

void TXmlTestWriter::EndResource() {
  TV_ASSERT(zip_);
  // A member has to be ended before the callback returns, since WriteArchive then begins the entry
  // for the XML in the same zip.
  zip_->EndEntry();
}
