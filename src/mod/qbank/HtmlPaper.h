// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Question text between the program's papers and the HTML of question banks.
// A paper has text, line feeds and pictures only: reading HTML keeps
// paragraphs and line breaks as line feeds and pictures as pictures, decodes
// character references and drops every other mark-up; writing makes escaped
// text, "<br>" and "<img>".
#include <functional>
#include <string>
#include <string_view>

class TBankBuilder;
class TPaper;

// The bytes of the picture an <img src="..."> names, or null when the bank has
// none of that name; `source` is the decoded attribute value. Addresses of the
// form "data:image/...;base64,..." are decoded without asking.
using TPictureLookup = std::function<const std::string*(std::string_view source)>;

// Appends the content of the HTML text (UTF-8) to the paper. Pictures the bank
// has not, or in formats other than PNG and JPEG, are reported to the builder
// as dropped, as is text the program's code page cannot hold.
void AppendHtml(std::string_view html, TPaper& paper, TBankBuilder& builder,
                const TPictureLookup& pictures);

// Gives the file name (without folder) under which the bank keeps one picture
// of a paper: `format` is the program's format name, `bytes` the image.
using TPictureSink = std::function<std::string(std::string_view format, std::string_view bytes)>;

// The paper as HTML (UTF-8); each picture is handed to the sink and referred
// to as prefix + its name.
std::string PaperToHtml(const TPaper& paper, const TPictureSink& pictures, std::string_view prefix);
// The same appended to `html`. The text it adds never holds "]]>" (">" is a
// reference) nor a control character, so it may go into CDATA as it is.
void AppendPaperHtml(std::string& html, const TPaper& paper, const TPictureSink& pictures,
                     std::string_view prefix);
// The paper as plain UTF-8 text: line feeds become "\n", pictures are left
// out and counted.
std::string PaperToPlainText(const TPaper& paper, int& droppedPictures);
// Text escaped for HTML: & < > and " become references.
void AppendEscapedHtml(std::string& out, std::string_view utf8);
