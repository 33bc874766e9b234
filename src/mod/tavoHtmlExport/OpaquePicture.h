// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages are read and printed on white paper, and some viewers show transparent
// parts of a picture black: a picture with transparency goes into the page
// folder drawn onto white.
#include <string>
#include <string_view>

struct TFlattenedPng {
  enum TOutcome {
    Opaque,    // no transparency: the picture stays as it is
    Flattened, // Bytes hold the picture drawn onto white
    Failed,    // the bytes do not decode as PNG, the image is too large to
               // decode, or drawing or encoding it failed
  };
  TOutcome Outcome = Opaque;
  std::string Bytes;
};

// For a PNG with any transparency (an alpha channel or a transparent colour):
// the picture drawn onto an opaque white image of the same size, encoded as a
// 24-bit PNG. What Qt and libpng say about the picture meanwhile (their
// warnings and errors) does not reach the terminal: the outcome tells the
// caller what happened. While it runs, the program's standard error points at
// /dev/null (libpng writes there directly).
//
// Qt keeps its image plugins with the first thread that uses it and removes
// them when the program ends, so call this only on a thread that lasts as long
// as the program (its main thread).
TFlattenedPng FlattenTransparentPng(std::string_view png);
