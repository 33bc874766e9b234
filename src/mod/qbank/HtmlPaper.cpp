// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/HtmlPaper.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qbank/BankBuilder.h"
#include "mod/qbank/BankText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Converts HTML to a paper and a paper back to HTML or plain text. On the way in, THtmlReader
// scans the markup once, gathers text in UTF-8 and adds text, line feed and picture objects in
// reading order; pictures it cannot carry are reported to the builder. White space and paragraph
// ends are only noted in flags and take effect when more content arrives, so at the end of the
// input they leave nothing behind. On the way out, the paper's objects are walked in order, and a
// caller's function turns each picture into the address to write.
struct TNamedEntity {
  const char* Name;
  // 0 marks a reference that is known but adds no character, as "shy" does. "nbsp" is an ordinary
  // space here and so collapses with its neighbours in the reader.
  uint32_t CodePoint;
};

// The references teachers' editors write; others are kept as written.
constexpr TNamedEntity kEntities[] = {
    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", ' '},      {"laquo", 0xAB},   {"raquo", 0xBB},   {"mdash", 0x2014}, {"ndash", 0x2013},
    {"hellip", 0x2026}, {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},     {"plusmn", 0xB1},
    {"times", 0xD7},    {"minus", 0x2212}, {"le", 0x2264},    {"ge", 0x2265},    {"ne", 0x2260},
    {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E},
    {"bull", 0x2022},   {"middot", 0xB7},  {"sect", 0xA7},    {"euro", 0x20AC},  {"numero", 0x2116},
    {"trade", 0x2122},  {"micro", 0xB5},   {"para", 0xB6},    {"shy", 0},        {"sup2", 0xB2},
    {"sup3", 0xB3},     {"frac12", 0xBD},  {"frac14", 0xBC},  {"frac34", 0xBE},  {"divide", 0xF7},
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Decodes one reference at text[i] == '&' into out; returns the position
// after it, or i + 1 with "&" appended when it is none.
size_t DecodeReference(std::string_view text, size_t i, std::string& out) {
  const size_t end = text.find(';', i);
  // Leaves at most 11 characters for the name, so a stray "&" is not paired with a semicolon far
  // behind it.
  if (end == std::string_view::npos || end - i > 12) {
    out += '&';
    return i + 1;
  }
  const std::string_view name = text.substr(i + 1, end - i - 1);
  uint32_t codePoint = 0;
  bool found = false;
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    found = !digits.empty();
    for (char c : digits) {
      int value = c >= '0' && c <= '9'          ? c - '0'
                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : -1;
      // Testing before the multiplication keeps the value within 32 bits: at most 0x10FFFF * 16 +
      // 15. For "&#x41;" the value goes 0, 4, 65, which is "A".
      if (value < 0 || codePoint > 0x10FFFF) {
        found = false;
        break;
      }
      codePoint = codePoint * (hex ? 16 : 10) + static_cast<uint32_t>(value);
    }
    // Zero, values past the end of Unicode and surrogates are no characters. This also catches a
    // last digit that went over the limit, which the loop has not tested.
    if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
      found = false;
  } else {
    for (const TNamedEntity& entity : kEntities)
      if (name == entity.Name) {
        codePoint = entity.CodePoint;
        found = true;
      }
  }
  // Only the "&" is consumed. The caller reads on from the next character, so an unknown reference
  // comes out as it was written.
  if (!found) {
    out += '&';
    return i + 1;
  }
  if (codePoint != 0)
    AppendUtf8(out, codePoint);
  return end + 1;
}

// A single pass: what a reference decodes to is not decoded again, so "&amp;lt;" gives "&lt;".
std::string DecodeReferences(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&')
      i = DecodeReference(text, i, out);
    else
      out += text[i++];
  }
  return out;
}

// The value of an attribute inside a tag's text (after its name), decoded.
std::string AttributeValue(std::string_view tag, std::string_view wanted) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '/'))
      ++i;
    const size_t nameStart = i;
    while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '/')
      ++i;
    // Names are compared in lower case, so the wanted name must be given in lower case.
    const std::string name = AsciiLowerCase(tag.substr(nameStart, i - nameStart));
    while (i < tag.size() && IsSpace(tag[i]))
      ++i;
    std::string_view value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && IsSpace(tag[i]))
        ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        // Without a closing quote the value runs to the end of the tag; i then lies past the end
        // and the loop stops.
        const size_t end = std::min(tag.find(quote, i), tag.size());
        value = tag.substr(i, end - i);
        i = end + 1;
      } else {
        // Only white space ends an unquoted value, so the slashes of a path stay in it.
        const size_t start = i;
        while (i < tag.size() && !IsSpace(tag[i]))
          ++i;
        value = tag.substr(start, i - start);
      }
    }
    // The first attribute of that name wins. One without a value gives an empty string, the same
    // as a missing one.
    if (name == wanted)
      return DecodeReferences(value);
    // Moves on when a pass took nothing, so that the loop cannot stall.
    if (nameStart == i)
      ++i;
  }
  return {};
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    // A "%" without two hex digits after it is kept: "a%20b" gives "a b", while "100%" is
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Expects the name in lower case. "br" is not listed because Tag gives it a line feed of its own
// at once.
bool IsBlockTag(std::string_view name) {
  for (const char* block : {"p", "div", "li", "ul", "ol", "tr", "table", "h1", "h2", "h3", "h4",
                            "h5", "h6", "blockquote", "pre", "dt", "dd", "dl", "section"})
    if (name == block)
      return true;
  return false;
}

// Builds the paper while the HTML is read: text collects in UTF-8 until a
// line feed, a picture or the end.
class THtmlReader {
public:
  THtmlReader(TPaper& paper, TBankBuilder& builder, const TPictureLookup& pictures)
      : paper_(paper), builder_(builder), pictures_(pictures) {}

  void Read(std::string_view html) {
    size_t i = 0;
    while (i < html.size()) {
      const char c = html[i];
      if (c == '<') {
        i = Tag(html, i);
      } else if (c == '&') {
        // Decoded characters go through Character, not back into the scan, so a decoded "<" starts
        // no tag and a decoded space collapses like a written one.
        std::string decoded;
        i = DecodeReference(html, i, decoded);
        for (char d : decoded)
          Character(d);
      } else if (IsSpace(c)) {
        space_ = true;
        ++i;
      } else {
        // A run of plain characters goes in at once.
        size_t end = i + 1;
        while (end < html.size() && html[end] != '<' && html[end] != '&' && !IsSpace(html[end]))
          ++end;
        // The first character settles the pending space and line feed. The rest of the run has
        // neither white space nor markup and needs no such check.
        Character(c);
        text_.append(html.substr(i + 1, end - i - 1));
        i = end;
      }
    }
    // Without this the text after the last line feed or picture would be lost.
    FlushText();
  }

private:
  void Character(char c) {
    if (IsSpace(c)) {
      space_ = true;
      return;
    }
    // White space of any length becomes one space, and none at the start of a line. A picture
    // counts as content, so a space after it is kept.
    if (space_ && (!text_.empty() || contentOnLine_))
      text_ += ' ';
    space_ = false;
    // The line feed must come before the new character is added, since LineFeed flushes text_ as
    // part of the line that ended.
    if (blockPending_) {
      blockPending_ = false;
      LineFeed();
    }
    text_ += c;
  }

  // Adds the collected text as one object, or nothing when there is none, so no empty runs get
  // into the paper.
  void FlushText() {
    if (!text_.empty()) {
      paper_.Add(std::make_unique<TTPO>(builder_.Text(text_)));
      contentOnLine_ = true;
    }
    text_.clear();
  }

  void LineFeed() {
    FlushText();
    paper_.Add(std::make_unique<TLPO>());
    // Reset after FlushText, which sets it for the line just ended.
    contentOnLine_ = false;
    space_ = false;
  }

  // Only notes the line feed. For two paragraphs "a" and "b", the end of the first and the start
  // of the second set the same flag, so one line feed parts them. A block before any content sets
  // nothing.
  void Block() {
    space_ = false;
    if (contentOnLine_ || !text_.empty())
      blockPending_ = true;
  }

  void Picture(std::string_view tag) {
    const std::string source = AttributeValue(tag, "src");
    std::string decoded;
    // Points into decoded or to what the lookup returns, so decoded is declared out here to live
    // as long as it is used.
    const std::string* bytes = nullptr;
    if (source.starts_with("data:")) {
      const size_t comma = source.find(',');
      if (comma != std::string::npos && source.substr(0, comma).ends_with(";base64")) {
        try {
          decoded = DecodeBase64(std::string_view(source).substr(comma + 1));
          bytes = &decoded;
        } catch (const ETavoError&) {
          // A data address that fails to decode counts as a missing picture and does not stop the
          // reading.
          bytes = nullptr;
        }
      }
    } else {
      bytes = pictures_ ? pictures_(PercentDecoded(source)) : nullptr;
    }
    if (bytes == nullptr) {
      builder_.Drop(Ansi("рисунки, которых нет в файле"));
      return;
    }
    // The format comes from the bytes themselves, not from the file name or the type in the data
    // address. Both early returns leave the flags alone, so a pending space or line feed still
    // applies to what follows.
    const AnsiString format = PictureFormatOf(*bytes);
    if (format.empty()) {
      builder_.Drop(Ansi("рисунки в форматах, кроме PNG и JPEG"));
      return;
    }
    if (blockPending_) {
      blockPending_ = false;
      LineFeed();
    }
    if (space_ && (!text_.empty() || contentOnLine_))
      text_ += ' ';
    space_ = false;
    // The text before the picture has to enter the paper first to keep the reading order.
    FlushText();
    auto picture = std::make_unique<TGPO>();
    TFastStringStream image(*bytes);
    picture->SetData(format, image);
    paper_.Add(std::move(picture));
    contentOnLine_ = true;
  }

  // Handles what starts at "<" and returns the position to read on from, which is always past
  // start. Tags with no case below are skipped while their content is still read as text.
  size_t Tag(std::string_view html, size_t start) {
    if (html.substr(start).starts_with("<!--")) {
      const size_t end = html.find("-->", start + 4);
      // A comment that is not closed takes the rest of the input with it.
      return end == std::string_view::npos ? html.size() : end + 3;
    }
    // A "<" that starts no tag is text.
    const char first = start + 1 < html.size() ? html[start + 1] : ' ';
    // In "a < b" the "<" is followed by a space, so it is kept as a character. A "<" at the very
    // end is treated the same way.
    if (std::isalpha(static_cast<unsigned char>(first)) == 0 && first != '/' && first != '!' &&
        first != '?') {
      Character('<');
      return start + 1;
    }
    // The tag's end, past quoted attribute values.
    size_t i = start + 1;
    char quote = 0;
    // A ">" inside quotes does not end the tag, as in an alt text "a > b".
    while (i < html.size() && (quote != 0 || html[i] != '>')) {
      if (quote != 0 && html[i] == quote)
        quote = 0;
      else if (quote == 0 && (html[i] == '"' || html[i] == '\''))
        quote = html[i];
      ++i;
    }
    const std::string_view inside = html.substr(start + 1, i - start - 1);
    // For a tag that is not closed, i is already the size of the input, and the limit keeps the
    // result within it.
    const size_t next = std::min(i + 1, html.size());
    const bool closing = !inside.empty() && inside[0] == '/';
    size_t nameEnd = closing ? 1 : 0;
    while (nameEnd < inside.size() && !IsSpace(inside[nameEnd]) && inside[nameEnd] != '/')
      ++nameEnd;
    const std::string name =
        AsciiLowerCase(inside.substr(closing ? 1 : 0, nameEnd - (closing ? 1 : 0)));
    if (name.empty() || std::isalpha(static_cast<unsigned char>(name[0])) == 0)
      return next; // a declaration, a processing instruction, an end tag without name
    if (name == "br") {
      // A paragraph end waiting here has its own line feed, so a "br" after a finished paragraph
      // gives two.
      if (blockPending_) {
        blockPending_ = false;
        LineFeed();
      }
      LineFeed();
    } else if (name == "img" && !closing) {
      Picture(inside.substr(nameEnd));
    } else if ((name == "script" || name == "style") && !closing) {
      // Skips the content, which is not text to show, and stops at the end tag, which then passes
      // through Tag without effect. The search is relative to next, hence the sum. With no end tag
      // the rest is skipped.
      const size_t end = AsciiLowerCase(html.substr(next)).find("</" + name);
      return end == std::string::npos ? html.size() : next + end;
    } else if (IsBlockTag(name)) {
      // Start and end tags are treated alike; the flag keeps them from adding up.
      Block();
    }
    return next;
  }

  TPaper& paper_;
  TBankBuilder& builder_;
  // A reference, so the lookup has to outlive the reader. AppendHtml uses the reader within one
  // statement.
  const TPictureLookup& pictures_;
  std::string text_;           // UTF-8 of the current run
  bool space_ = false;         // white space seen since the last character
  bool contentOnLine_ = false; // the current line has text or a picture
  bool blockPending_ = false;  // a paragraph ended: a line feed before what follows
};

} // namespace

void AppendHtml(std::string_view html, TPaper& paper, TBankBuilder& builder,
                const TPictureLookup& pictures) {
  TPaperUpdateGuard bracket(paper);
  THtmlReader(paper, builder, pictures).Read(html);
}

// Copies the stretches between special characters whole: for "a<b" it appends "a", the reference,
// then "b". The apostrophe is not escaped, so a result used as an attribute value needs double
// quotes around it.
void AppendEscapedHtml(std::string& out, std::string_view utf8) {
  size_t start = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const char* reference = c == '&'   ? "&amp;"
                            : c == '<' ? "&lt;"
                            : c == '>' ? "&gt;"
                            : c == '"' ? "&quot;"
                                       : nullptr;
    if (reference == nullptr)
      continue;
    out.append(utf8.substr(start, i - start));
    out += reference;
    start = i + 1;
  }
  out.append(utf8.substr(start));
}

void AppendPaperHtml(std::string& html, const TPaper& paper, const TPictureSink& pictures,
                     std::string_view prefix) {
  for (int i = 0; i < paper.Count(); ++i) {
    const TPaperObject& object = *paper.Objects(i);
    if (const auto* run = dynamic_cast<const TTPO*>(&object)) {
      AppendAnsiAsEscapedHtml(html, run->Text());
    } else if (const auto* picture = dynamic_cast<const TGPO*>(&object)) {
      // A picture without data writes nothing, and the sink is not called for it.
      if (!picture->HasData())
        continue;
      TFastMemoryStream image;
      const AnsiString format = picture->GetData(image);
      // The sink is called once for each picture with data, in paper order, and returns its name
      // or address. That is escaped below, but the prefix goes in as given and must already fit an
      // attribute.
      const std::string name = pictures(format, image.ToString());
      html += "<img src=\"";
      html += prefix;
      AppendEscapedHtml(html, name);
      html += "\" alt=\"\">";
    } else {
      // Whatever is neither text nor picture is taken for a line feed, as in PaperToPlainText.
      html += "<br>";
    }
  }
}

std::string PaperToHtml(const TPaper& paper, const TPictureSink& pictures,
                        std::string_view prefix) {
  std::string html;
  AppendPaperHtml(html, paper, pictures, prefix);
  return html;
}

// Adds to droppedPictures without resetting it, so a caller can sum over several papers but has to
// set the start value.
std::string PaperToPlainText(const TPaper& paper, int& droppedPictures) {
  std::string text;
  for (int i = 0; i < paper.Count(); ++i) {
    const TPaperObject& object = *paper.Objects(i);
    if (const auto* run = dynamic_cast<const TTPO*>(&object))
      text += AnsiToUtf8(run->Text());
    else if (dynamic_cast<const TGPO*>(&object) != nullptr)
      ++droppedPictures;
    else
      text += '\n';
  }
  return text;
}
