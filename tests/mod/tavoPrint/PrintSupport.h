// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printouts of the tests looked at as a reader sees them: the text of
// every page (pdftotext) and the page images (pdftoppm), from Debian's
// poppler-utils.
#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TtvTestDocument;

// The bundled sample, titled as the editor titles it (its file's name).
std::unique_ptr<TtvTestDocument> LoadSample();
// The text of every page of the PDF file, in order.
std::vector<std::string> PdfPageTexts(const std::filesystem::path& pdf);
// The page images of the PDF at `dpi`, written as PREFIX-N.png (N from 1)
// into the folder, and read back.
std::vector<QImage> PdfPageImages(const std::filesystem::path& pdf, int dpi,
                                  const std::filesystem::path& folder, const std::string& prefix);
// White space runs as one space, without spaces at either end.
std::string Squeezed(const std::string& text);
// Where the shots of the windows go (build/shots).
std::filesystem::path ShotsFolder();
