// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A large generated test of every question kind for the benchmarks: 5,000
// questions in sections of 100, each with a long formulation, labels and a
// modifier now and then, and 200 pictures (or as many as asked for). Texts come from a fixed word
// list and a fixed pseudo-random sequence, so every run builds the same test.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tech/MiscUtils/AnsiString.h"

class TtvTestDocument;

constexpr int kGeneratedQuestions = 5000;
constexpr int kGeneratedPictures = 200;

// Russian words and noise bytes from one repeatable sequence.
class TBenchWords {
public:
  AnsiString Text(size_t length);
  // Stands for the bytes of a picture, which are compressed already.
  AnsiString Noise(size_t length);

private:
  uint32_t seed_ = 2024;
};

struct TGeneratedTestOptions {
  // The encoded image of picture n (even: PNG, odd: JPEG); by default 20,000
  // noise bytes drawn from the words' sequence.
  std::function<std::string(int n, TBenchWords& words)> pictureBytes;
  int pictureCount = kGeneratedPictures; // at most one per question, spread evenly
  bool pictureSources = false;           // every fourth picture gets a clipboard source
  int scriptEvery = 0;                   // a script modifier on question i when i % n == 1
  int disableEvery = 0;                  // question i disabled when i % n == 0
};

// The test, with an empty profile collection: the caller adds its profiles.
std::unique_ptr<TtvTestDocument> MakeGeneratedTest(const TGeneratedTestOptions& options,
                                                   TBenchWords& words);
