// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report of an import or an export: one line per question that was left
// out or lost something, with the question's number and name, each detail
// once.
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class TQuestionReport {
public:
  enum class TWork { Import, Export };
  explicit TQuestionReport(TWork work) : work_(work) {}

  // Opens the next question; `name` may still be set later.
  void Begin(int number, std::string_view name);
  bool IsOpen() const { return open_; }
  const AnsiString& Name() const { return name_; }
  void SetName(std::string_view name); // shortened to 40 characters
  // A detail that is not carried, reported once however often it is met.
  void Drop(std::string_view detail);
  // The question is left out, for this reason (the first reason counts).
  void Skip(std::string_view reason);
  bool Skipped() const { return !skipped_.empty(); }
  // Closes the question, adding its line when there is something to say.
  void End();

  const AnsiStringList& Lines() const { return lines_; }

private:
  TWork work_;
  bool open_ = false;
  int number_ = 0;
  AnsiString name_;
  AnsiString skipped_;
  AnsiStringList dropped_;
  AnsiStringList lines_;
};
