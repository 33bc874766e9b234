// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The student handout: what a class gets on paper instead of the program.
// Each variant is one session plan drawn by the profile (its sections' counts,
// label filter, shuffling and modifiers, a script modifier's numbers too), with
// the questions as the student sees them and nothing that tells the answer:
// no correct mark, weight, pattern, code, label or script. A box stands before
// every option, a line after a typed answer, numbered slots after matching,
// ordering and classification (HandoutHtml.h). The key of every variant lists
// what the model scores as correct in that variant's copies.
#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "mod/tavoPrint/PrintPages.h"

class TQuestion;
class TtvPlan;
class TtvTest;
class TtvTestProfile;

class THandout {
public:
  struct TVariant {
    std::unique_ptr<TtvPlan> Plan;
    std::vector<std::unique_ptr<TQuestion>> Copies; // in the plan's order
    TVariant();
    TVariant(TVariant&&) noexcept;
    ~TVariant();
  };

  // The most variants one handout holds.
  static constexpr int kMaxVariants = 100;

  // Draws `variants` plans (1 ... kMaxVariants, else a programming error) of
  // the test with the profile, each a fresh draw of its own. Fails as
  // planning a session fails (no usable question: "Тест не содержит
  // доступных для использования вопросов.").
  THandout(TtvTest& test, TtvTestProfile& profile, int variants, const QString& title);
  ~THandout();
  THandout(const THandout&) = delete;
  THandout& operator=(const THandout&) = delete;

  int VariantCount() const { return static_cast<int>(variants_.size()); }
  const TVariant& Variants(int index) const { return variants_.at(index); }
  const QString& Title() const { return title_; }

  // The pages of the students (each variant from a new page, "Вариант N" in
  // the header of its pages) followed, with `withKey`, by one key page per
  // variant.
  TPrintSource StudentSource(bool withKey) const;
  // The key pages alone.
  TPrintSource KeySource() const;

  // The students' pages as one web page for phones and printing: pictures
  // refer to `pictureFolder`/N.png (or .jpg) with that file name as their
  // alternative text, and are given back by file name for writing into the
  // folder.
  QString WebPage(const QString& pictureFolder, std::map<QString, QByteArray>& pictures) const;
  // The keys as a web page of their own.
  QString KeyWebPage() const;

private:
  QString title_;
  std::vector<TVariant> variants_;
};

// The header line of the pages of a variant: "Вариант N" (N from 1).
QString VariantCaption(int variant);
