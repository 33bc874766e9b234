// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a test archive: the stylesheet member first, then the members the
// walker emits as it goes (pictures), and "test.xml" last, the XML being kept
// in memory until the walk is complete.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/qz2/XmlTestEventSink.h"
#include "tech/MiscUtils/AnsiString.h"

class TFastMemoryStream;
class TXmlStreamBuilder;
class TZipWriter;
class TtvTestDocument;

// Flags of TXmlTestWriter. Files saved by the editor use none; the HTML
// export and printing use the first two.
enum : uint32_t {
  // Control characters other than tab, line feed and carriage return become
  // "?" in attribute values (HTML cannot carry them).
  wfSanitizeControls = 1,
  // Spaces in the texts of text runs and patterns survive the white-space
  // collapsing of HTML: see HardenSpaces.
  wfHardSpaces = 2,
  // Every member stored, none deflated: for an archive that lives in memory
  // and is read once right away (the HTML export), where deflating would only
  // cost time. Picture sources stay as they are kept, deflated.
  wfStoreMembers = 4,
};

class TXmlTestWriter : public TXmlTestEventSink {
public:
  TXmlTestWriter();
  ~TXmlTestWriter() override;

  uint32_t Flags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }

  // The whole archive of the document into stream, which must be empty and
  // seekable. On failure the stream holds an incomplete archive.
  void WriteDocument(const TtvTestDocument& document, TStream& stream);
  // The same frame with any walker: emitXml receives this writer and must
  // emit exactly one root element.
  void WriteArchive(TStream& stream, const std::function<void(TXmlTestEventSink&)>& emitXml);

  void StartElement(std::string_view name) override;
  void EndElement() override;
  void WriteAttribute(std::string_view name, std::string_view value) override;
  void BeginResource(std::string_view memberName) override;
  void BeginRawResource(std::string_view memberName, int64_t uncompressedSize,
                        uint32_t crc32) override;
  TStream* ResourceStream() override;
  void EndResource() override;

private:
  void WriteIndent(size_t depth);

  std::unique_ptr<TFastMemoryStream> xml_;     // the XML text while it is written
  std::unique_ptr<TXmlStreamBuilder> builder_; // present only while writing
  std::vector<AnsiString> elements_;           // open element names, innermost last
  bool hasChild_ = false;                      // the innermost open element has a child
  uint32_t flags_ = 0;
  std::unique_ptr<TZipWriter> zip_;
};

// In value, which is UTF-16: trailing and leading spaces become no-break spaces
// (U+00A0), and in every inner run of spaces all but the first one do, so that
// a collapsing reader keeps the spacing as written.
std::u16string HardenSpaces(std::u16string_view value);
