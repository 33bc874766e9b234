// SPDX-License-Identifier: GPL-3.0-or-later
#include "VisualTestSupport.h"

#include <QApplication>

#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoVisual/tavoVisual_Main.h"
#include "mod/uniShell/MainForm.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Items are appended in the order of the texts, so a text's index here is the item number the
// answers use. Equal texts stay separate items, and the package takes over each item.
void Fill(TContentPackage& package, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    auto item = std::make_unique<TContentItem>();
    item->Content().SetPlainText(Utf8ToAnsi(text));
    package.Add(std::move(item));
  }
}

} // namespace

void EnsureSessionWindows() {
  tavoVisual_Register();
  // A function static, so the window is created on the first call only, which must come after the
  // QApplication exists. It is never deleted and so outlasts the windows of every test.
  static TMainForm* main = new TMainForm;
  (void)main;
}

std::unique_ptr<TTestQuestion> MakeChoice(const std::vector<std::string>& options,
                                          bool singleChoice) {
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().SetPlainText(Utf8ToAnsi("Выберите ответ"));
  for (const std::string& option : options)
    question->AddAnswer().Content().SetPlainText(Utf8ToAnsi(option));
  question->SetSingleChoice(singleChoice);
  return question;
}

std::unique_ptr<TBindQuestion> MakeBind(const std::vector<std::string>& left,
                                        const std::vector<std::string>& right) {
  auto question = std::make_unique<TBindQuestion>();
  question->Formulation().SetPlainText(Utf8ToAnsi("Сопоставьте"));
  Fill(question->Left(), left);
  Fill(question->Right(), right);
  // One entry per left-hand item, however many there are on the right; -1 means no pair yet. The
  // parentheses matter: braces would make a list of two numbers.
  question->BindState().SetAnswer(std::vector<int32_t>(left.size(), -1));
  return question;
}

std::unique_ptr<TSequenceQuestion> MakeSequence(const std::vector<std::string>& pool) {
  auto question = std::make_unique<TSequenceQuestion>();
  question->Formulation().SetPlainText(Utf8ToAnsi("Расставьте по порядку"));
  Fill(question->Sequence(), pool);
  // There are as many places as items in the pool, all empty at first.
  question->SequenceState().SetAnswer(std::vector<int32_t>(pool.size(), -1));
  return question;
}

std::unique_ptr<TArrangeQuestion> MakeArrange(const std::vector<std::string>& categories,
                                              const std::vector<std::string>& pool) {
  auto question = std::make_unique<TArrangeQuestion>();
  question->Formulation().SetPlainText(Utf8ToAnsi("Распределите"));
  for (const std::string& title : categories) {
    auto category = std::make_unique<TArrangeCategory>();
    category->Title().Content().SetPlainText(Utf8ToAnsi(title));
    // The title has to be filled in before this, because the move leaves `category` null.
    question->AddCategory(std::move(category));
  }
  Fill(question->Right(), pool);
  // Sized by the pool and not by the categories, because each entry says which category its item
  // is in.
  question->ArrangeState().SetAnswer(std::vector<int32_t>(pool.size(), -1));
  return question;
}

std::unique_ptr<TtvTestDocument> LoadSample() {
  // TAVO_SOURCE_DIR has to be a string literal defined by the build, since it is joined to the
  // path at compile time.
  return LoadTestDocument(TAVO_SOURCE_DIR "/examples/sample.qz2");
}

void ShowSized(QWidget& widget, int width, int height) {
  // Resized before it is shown, so the first layout is already made for the wanted size.
  widget.resize(width, height);
  widget.show();
  QApplication::processEvents();
}
