// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Обзор вопросов": the list of a session's questions over the right half of
// the student window's question panel, one row per question ("3. text of the
// question"), dark red for the current question, grey for answered ones.
// Choosing a row closes the list and names the question; "Закрыть" or Escape
// closes it without a choice.
#include <QFrame>

#include <functional>

#include "mod/tavoVisual/tvTestSessionConnector.h"

class QListView;
class TQuestionBrowserModel;

class TQuestionBrowserForm final : public QFrame {
  Q_OBJECT
public:
  // `current` and `answered` are asked whenever a row is drawn.
  TQuestionBrowserForm(const TQuestionList& questions, std::function<int()> current,
                       std::function<bool(int)> answered, QWidget* parent);
  ~TQuestionBrowserForm() override;

  QListView* List() const { return lvQuestions_; }
  // Shows the list over the right half of `panel` with the current row chosen.
  void Open(QWidget* panel);
  void Choose(int index);
  void Cancel();

signals:
  // -1: closed without a choice.
  void Closed(int index);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  TQuestionBrowserModel* model_;
  QListView* lvQuestions_;
  std::function<int()> current_;
};
