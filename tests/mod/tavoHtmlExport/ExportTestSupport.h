// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Documents, archives, pictures and outside programs for the tests of the HTML
// export.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TtvTestDocument;

// A document with every question kind, every modifier kind, labels, nested
// sections, an untitled section, a disabled question, two pictures (a PNG with
// an alpha channel and a JPEG with a clipboard source) and two profiles. Its
// test's Name is `title`.
std::unique_ptr<TtvTestDocument> MakeEveryKindDocument(const AnsiString& title);
// A document of one choice question without pictures.
std::unique_ptr<TtvTestDocument> MakePlainDocument(const AnsiString& title);

struct TMember {
  std::string Name; // program text
  std::string Data;
};
// An archive of the members in order, all stored.
std::string MakeArchive(const std::vector<TMember>& members);

// Pictures of 4 x 3 pixels made with QImage: a PNG whose left half is red at
// the given alpha and right half fully transparent; a PNG with a palette whose
// first colour is transparent; an opaque PNG; a JPEG.
std::string AlphaPng(int alpha);
std::string TransparentColourPng();
std::string OpaquePng();
std::string Jpeg();

struct TDecoded {
  bool Valid = false;
  bool HasAlpha = false;
  int Width = 0, Height = 0;
  unsigned TopLeft = 0, TopRight = 0; // as 0xAARRGGBB
};
TDecoded DecodePicture(const std::string& bytes);

struct TToolOutput {
  int ExitCode = -1;
  std::string Out; // standard output and standard error together
};
// Runs a program found on PATH with the arguments, without a shell in between.
TToolOutput RunTool(const std::vector<std::string>& argv);

// Runs work with this program's standard error going into a file, and gives
// what was written there.
std::string StandardErrorOf(const std::function<void()>& work);
