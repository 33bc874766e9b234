// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Papers on the clipboard. The program's own format, "rUzavo Fragment", is a
// paper in its Bag form (with directory) under its own MIME type, so that a
// fragment copied in one window, or in another running copy of the program,
// pastes with its pictures. Beside it go the text with line breaks and, for a
// single picture, the image and the clipboard data it was once pasted from.
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

class QMimeData;
class TPaper;
class TGPO;

// The MIME type of the "rUzavo Fragment" format.
QString PaperFragmentMimeType();

// The clipboard formats a picture may keep as its source, by the names the
// paper stores ("Rich Text Format", "Office Drawing Shape Format", "Drawing
// Format"), as MIME types of this platform. Another name gets the form Qt gives
// such formats; a name that cannot be a MIME type fails with "Can't register
// clipboard format \"%s\".".
QString SourceFormatMimeType(std::string_view sourceFormat);

enum class TPasteKind { Fragment, VectorPicture, BitmapPicture, Text };

struct TPasteKinds {
  bool fragment = false;
  bool vectorPicture = false; // an SVG document: this platform's vector pictures
  bool bitmapPicture = false;
  bool text = false;
  bool Has(TPasteKind kind) const;
  bool Any() const { return fragment || vectorPicture || bitmapPicture || text; }
};

TPasteKinds AvailablePasteKinds(const QMimeData& data);
// The kind a plain paste takes: a fragment, else text, else a vector picture
// (but the bitmap when one is there and no rich source is), else a bitmap.
std::optional<TPasteKind> PreferredPasteKind(const QMimeData& data);

// What a copy puts on the clipboard for the fragment.
std::unique_ptr<QMimeData> FragmentMimeData(const TPaper& fragment);
// The paper that pasting the kind gives; fails with the reader's message on
// damaged data, and gives an empty paper when the kind is not there.
std::unique_ptr<TPaper> PaperFromMimeData(const QMimeData& data, TPasteKind kind);
// A fragment from the clipboard may come from anywhere: what a paper must not
// hold goes before it is pasted. A picture without data could not be saved,
// and a text run holds no line breaks or other control characters.
void SanitizeFragment(TPaper& fragment);
// The picture takes its source from the first rich format on the clipboard,
// or loses it when there is none.
void TakePictureSource(TGPO& picture, const QMimeData& data);
