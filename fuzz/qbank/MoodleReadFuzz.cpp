// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a Moodle XML bank (see BankFuzz.h).
#include <cstddef>
#include <cstdint>

#include "BankFuzz.h"
#include "mod/qbank/MoodleReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBankReader(std::string_view(reinterpret_cast<const char*>(data), size), &ReadMoodleXml);
  return 0;
}
