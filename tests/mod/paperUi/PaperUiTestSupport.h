// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Viewers and papers for the tests of the paper windows. Papers are written as
// the paper model's tests write them ("ab/\n/#/cd"); here every "#" becomes a
// PNG picture of the next size given (20 x 20 when none is left).
#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

#include "PaperTestSupport.h"
#include "mod/paper/ui/PaperViewer.h"

std::unique_ptr<TPaper> MakePicturePaper(const std::string& description,
                                         const std::vector<QSize>& sizes = {});
// The bytes of an image of the size as a file of the format ("PNG", "JPEG", "BMP").
QByteArray ImageFileBytes(QSize size, const char* format);
// A PNG file that says it is of the size but holds no pixels: what a picture
// too large to decode looks like to whoever reads only its size.
QByteArray PngHeaderOfSize(QSize size);
// A viewer of the given width whose whole width is the layout's (no border, no
// scroll bar), on a paper it does not own.
std::unique_ptr<TPaperViewer> MakeViewer(TPaper& paper, int width = 300, int height = 200);
// The lines as the test sees them: each line's pieces in order, a line feed
// as "¶" and a picture as "#".
std::vector<std::string> LineTexts(TPaperViewer& viewer);
// The widths the viewer measures its pieces with.
int TextWidth(const TPaperViewer& viewer, const std::string& utf8);
// Where the character at the position starts, in the viewport's coordinates,
// with the vertical middle of its line.
QPoint PointOf(TPaperViewer& viewer, int position);
