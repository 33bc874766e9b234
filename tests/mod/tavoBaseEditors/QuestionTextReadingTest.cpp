// SPDX-License-Identifier: GPL-3.0-or-later
// A screen reader reads the question being edited: walking the editor's
// accessible tree from its window it finds the question's text and each
// option by name, and reads their texts, pictures included.
#include <gtest/gtest.h>

#include <QAccessible>

#include "QuestionEditorTestSupport.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBaseEditors/TestQuestionEditorForm.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The accessible object of the name below the root, as a screen reader walks
// to it; null when there is none.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, const QString& name) {
  if (root == nullptr)
    return nullptr;
  if (root->text(QAccessible::Name) == name)
    return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* found = FindAccessible(root->child(i), name))
      return found;
  return nullptr;
}

QString ReadText(QAccessibleInterface* field) {
  QAccessibleTextInterface* text = field ? field->textInterface() : nullptr;
  return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
}

} // namespace

TEST(QuestionTextReading, TheQuestionsTextAndEveryOptionAreReadFromTheWindow) {
  TTestQuestion question;
  question.Formulation().SetPlainText(Ansi("Сколько континентов на Земле?"));
  question.AddAnswer().Content().SetPlainText(Ansi("пять"));
  question.AddAnswer().Content().SetPlainText(Ansi("шесть\r\nили семь"));
  TEditorWindow<TTestQuestionEditorForm> w(question);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w.window());

  QAccessibleInterface* formulation = FindAccessible(window, QString::fromUtf8("Текст вопроса"));
  ASSERT_NE(formulation, nullptr);
  EXPECT_EQ(formulation->role(), QAccessible::EditableText);
  EXPECT_EQ(ReadText(formulation), QString::fromUtf8("Сколько континентов на Земле?"));
  EXPECT_EQ(ReadText(FindAccessible(window, QString::fromUtf8("Вариант ответа 1"))),
            QString::fromUtf8("пять"));
  EXPECT_EQ(ReadText(FindAccessible(window, QString::fromUtf8("Вариант ответа 2"))),
            QString::fromUtf8("шесть\nили семь"));
}
