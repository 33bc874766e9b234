// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test editor's commands on modifiers: "Редактировать модификаторы
// вопроса..." (F4) and "Редактировать модификаторы раздела..." (Shift+F4) open
// the modifier list editor on a copy of the selected question's or section's
// modifiers; OK puts the copy in place inside one modification bracket, and
// the list row or the tree node shows its modifier mark anew.
#include <QObject>

class QAction;
class ITestEditorWindow;

class TModifierCommands final : public QObject {
  Q_OBJECT
public:
  // The actions belong to the window.
  explicit TModifierCommands(ITestEditorWindow& window);

  QAction* QuestionModifiersAction() const { return actEditQuestionModifiers_; }
  QAction* SectionModifiersAction() const { return actEditSectionModifiers_; }

  void EditQuestionModifiers();
  void EditSectionModifiers();
  // Enabled: exactly one question selected / a section selected.
  void Update();

private:
  ITestEditorWindow& window_;
  QAction* actEditQuestionModifiers_;
  QAction* actEditSectionModifiers_;
};
