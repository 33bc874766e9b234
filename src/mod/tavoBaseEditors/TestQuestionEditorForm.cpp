// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestQuestionEditorForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>

#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBaseEditors/EditorItemList.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Builds the editing controls of a choice question and carries their edits into it. BuildItems
// makes one TAnswerRow per option, in the question's order, so a row's index in the list is also
// the option's index in the question. Commands that add, delete or move options check their
// limits, then give ChangeItems the change and a step that focuses a row. The fixed flag and the
// right mark go through EditQuestion instead, and just the affected row is redrawn. UpdateActions
// derives the state of the tool bar from the question and the current row.
constexpr int kAnswerLeft = 35;
constexpr int kMarkLeft = 10;

// The check box that marks an option right. Pressing it moves the focus to
// it, so a taller focused frame above shrinks and the box moves away from
// under the mouse before it hears of the press: the press then ends without a
// click. The box completes such a press on the next idle moment after the
// button is released.
class TRightAnswerBox final : public QCheckBox {
public:
  // The box notes its own clicks, so mouseReleaseEvent can tell whether the press already ended in
  // one.
  explicit TRightAnswerBox(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] { clicked_ = true; });
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The global position is mapped again through the box's present geometry, which shows whether
    // the box still lies under the pressed point.
    movedAway_ = event->button() == Qt::LeftButton &&
                 !rect().contains(mapFromGlobal(event->globalPosition().toPoint()));
    // Cleared for each press, or a click from an earlier press would pass for this one's.
    clicked_ = false;
    QCheckBox::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Read before the flag is cleared and before the base handler runs, as that handler may emit
    // clicked and run its slots.
    const bool complete = movedAway_ && event->button() == Qt::LeftButton;
    movedAway_ = false;
    QCheckBox::mouseReleaseEvent(event);
    // Tested after the base handler, which emits clicked when the release lands on the box; a
    // second click would toggle the box back. With the box as the timer's context, the pending
    // click is dropped if the box is destroyed first.
    if (complete && !clicked_)
      QTimer::singleShot(0, this, [this] { click(); });
  }

private:
  bool movedAway_ = false; // the box left the pressed point when the focus came
  bool clicked_ = false;
};

// The hint serves as both tool tip and accessible name, since the label holds just a picture. Its
// line breaks are reduced to "\n" first. The parent owns the label.
QLabel* MakeMark(QWidget* parent, TEditorIcon icon, const char* hint) {
  auto* mark = new QLabel(parent);
  mark->setPixmap(EditorIcon(icon).pixmap(16, 16));
  QString text = Utf8ToQString(hint);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  mark->setToolTip(text);
  mark->setAccessibleName(text);
  mark->resize(16, 16);
  return mark;
}

} // namespace

// One option: the right-answer box and the marks left of its frame.
class TAnswerRow final : public TPaperItemRow {
public:
  // The index goes only into the captions, counted from one: index 0 reads "Вариант ответа 1". The
  // row does not store it, so its place has to be asked of the list.
  TAnswerRow(TTestAnswer& answer, int index)
      : TPaperItemRow(answer.Content(), kAnswerLeft,
                      Utf8ToQString("Вариант ответа %1").arg(index + 1)),
        chkRight_(new TRightAnswerBox(this)),
        imgFixed_(MakeMark(this, TEditorIcon::Fixed,
                           "Положение этого варианта ответа фиксировано\r\n (не будет изменяться "
                           "при перемешивании ответов)")),
        imgNegative_(MakeMark(this, TEditorIcon::Negative, "Вариант \"Верных ответов нет\"")) {
    chkRight_->setObjectName(QStringLiteral("chkRight"));
    chkRight_->setToolTip(Utf8ToQString("Индикатор правильного ответа"));
    chkRight_->setAccessibleName(Utf8ToQString("Индикатор правильного ответа"));
    chkRight_->setAccessibleDescription(Utf8ToQString("Вариант ответа %1").arg(index + 1));
    imgFixed_->setObjectName(QStringLiteral("imgFixed"));
    imgNegative_->setObjectName(QStringLiteral("imgNegative"));
    ShowAnswer(answer);
  }

  QCheckBox* RightBox() const { return chkRight_; }

  void ShowAnswer(const TTestAnswer& answer) {
    imgFixed_->setVisible(answer.IsFixed());
    imgNegative_->setVisible(answer.IsNegative());
  }
  // setChecked emits toggled only when the state changes, so calling this from the toggled handler
  // with the box's own state does not start another round.
  void ShowRight(bool right) {
    chkRight_->setChecked(right);
    Viewer()->SetColor(right ? TTestQuestionEditorForm::RightAnswerColor() : QColor(Qt::white));
  }

  // The box covers x from 10 to 30 and so stays left of the frame at 35. The marks stand below it
  // at y 24 and 44, each 16 high, and keep their places when one is hidden.
  void ArrangeControls(int width) override {
    TPaperItemRow::ArrangeControls(width);
    chkRight_->setGeometry(kMarkLeft, 2, 20, 20);
    imgFixed_->move(kMarkLeft + 2, 24);
    imgNegative_->move(kMarkLeft + 2, 44);
  }

private:
  QCheckBox* chkRight_;
  QLabel* imgFixed_;
  QLabel* imgNegative_;
};

QColor TTestQuestionEditorForm::RightAnswerColor() {
  return QColor(255, 255, 128);
}

TTestQuestionEditorForm::TTestQuestionEditorForm(TQuestion& question, QWidget* parent)
    : TPaperQuestionEditorForm(QuestionOfKind<TTestQuestion>(question), parent),
      sbAnswers_(new TEditorItemList(this)) {
  BuildUi();
}

TTestQuestionEditorForm::~TTestQuestionEditorForm() = default;

// The cast relies on the constructor, which passes the question through
// QuestionOfKind<TTestQuestion>.
TTestQuestion& TTestQuestionEditorForm::TestQuestion() const {
  return static_cast<TTestQuestion&>(Question());
}

// Makes the commands and an empty list; the rows come from BuildItems.
void TTestQuestionEditorForm::BuildUi() {
  setObjectName(QStringLiteral("TestQuestionEditorForm"));
  actAddAnswer_ = AddToolAction("actAddAnswer", "Добавить вариант ответа (F5)", TEditorIcon::Add,
                                [this] { AddAnswer(); });
  actDeleteAnswer_ = AddToolAction("actDeleteAnswer", "Удалить выбранный вариант ответа",
                                   TEditorIcon::Delete, [this] { DeleteAnswer(); });
  AddToolBarSeparator(*ToolBar());
  actMoveAnswerUp_ = AddToolAction("actMoveAnswerUp", "Переместить выбранный вариант ответа выше",
                                   TEditorIcon::MoveUp, [this] { MoveAnswer(-1); });
  actMoveAnswerDown_ =
      AddToolAction("actMoveAnswerDown", "Переместить выбранный вариант ответа ниже",
                    TEditorIcon::MoveDown, [this] { MoveAnswer(1); });
  AddToolBarSeparator(*ToolBar());
  actAddNegativeAnswer_ =
      AddToolAction("actAddNegativeAnswer", "Добавить вариант \"Верных ответов нет\" (F6)",
                    TEditorIcon::AddNegative, [this] { AddNegativeAnswer(); });
  actFixAnswer_ =
      AddToolAction("actFixAnswer", "Зафиксировать положение выбранного варианта ответа",
                    TEditorIcon::Fixed, [this] { ToggleFixed(); });
  // A checkable action can show the current option's fixed flag, which UpdateActions sets.
  actFixAnswer_->setCheckable(true);
  SetKeyAction(Qt::Key_F5, actAddAnswer_);
  SetKeyAction(Qt::Key_F6, actAddNegativeAnswer_);

  sbAnswers_->setObjectName(QStringLiteral("sbAnswers"));
  sbAnswers_->setAccessibleName(Utf8ToQString("Варианты ответа"));
  SetItemsArea(sbAnswers_);
}

// The cast holds because BuildItems adds nothing but TAnswerRow objects to the list.
TAnswerRow* TTestQuestionEditorForm::RowAt(int index) const {
  return static_cast<TAnswerRow*>(sbAnswers_->Row(index));
}

void TTestQuestionEditorForm::ClearItems() {
  sbAnswers_->Clear();
}

void TTestQuestionEditorForm::BuildItems() {
  // Lives to the end of the method, so it spans both the clearing and the adding of rows.
  TEditorItemList::TRebuild rebuild(*sbAnswers_);
  sbAnswers_->Clear();
  TTestQuestion& question = TestQuestion();
  for (int i = 0; i < question.AnswerCount(); ++i) {
    auto* row = new TAnswerRow(question.GetAnswer(i), i);
    // Set before toggled is connected, so showing the stored state does not count as an edit.
    row->ShowRight(question.TestState().Contains(i));
    // The box's state, however it changed (a click, a key, a screen reader's
    // toggle), is the option's.
    connect(row->RightBox(), &QAbstractButton::toggled, this, [this, row](bool checked) {
      // Looked up when the signal comes, not captured when the row is made; a row that the list
      // does not hold gives a negative index and is ignored.
      const int index = sbAnswers_->IndexOfRow(row);
      if (index >= 0)
        SetRight(index, checked);
    });
    sbAnswers_->AddRow(row);
    // The box comes before the option's text in the Tab order (once the row
    // is in the window: a new parent rebuilds its part of the order).
    setTabOrder(row->RightBox(), row->Viewer());
  }
}

// With three options and the last one current (index 2), moving up is enabled and moving down is
// not, as 2 < 3 - 1 fails. With no current row, delete, both moves and fix are disabled.
void TTestQuestionEditorForm::UpdateActions() {
  const TTestQuestion& question = TestQuestion();
  const int count = question.AnswerCount();
  const int current = sbAnswers_->CurrentIndex();
  actAddAnswer_->setEnabled(count < kMaxAnswers);
  actAddNegativeAnswer_->setEnabled(count < kMaxAnswers && question.NegativeAnswerIndex() < 0);
  actDeleteAnswer_->setEnabled(current >= 0);
  actMoveAnswerUp_->setEnabled(current > 0);
  actMoveAnswerDown_->setEnabled(current >= 0 && current < count - 1);
  actFixAnswer_->setEnabled(current >= 0);
  // The current index comes from the list and the count from the question, so the range is checked
  // before GetAnswer is called.
  actFixAnswer_->setChecked(current >= 0 && current < count &&
                            question.GetAnswer(current).IsFixed());
}

// The limit is tested here too, so it holds however the command is reached. The focus step reads
// RowCount when it runs, and therefore needs the rows already rebuilt.
void TTestQuestionEditorForm::AddAnswer() {
  if (TestQuestion().AnswerCount() >= kMaxAnswers)
    return;
  ChangeItems([this] { TestQuestion().AddAnswer(); },
              [this] { sbAnswers_->FocusRow(sbAnswers_->RowCount() - 1); });
}

void TTestQuestionEditorForm::AddNegativeAnswer() {
  const TTestQuestion& question = TestQuestion();
  if (question.AnswerCount() >= kMaxAnswers || question.NegativeAnswerIndex() >= 0)
    return;
  ChangeItems([this] { TestQuestion().AddNoCorrectAnswerChoice(); },
              [this] { sbAnswers_->FocusRow(sbAnswers_->RowCount() - 1); });
}

// Focus stays at the same index, or moves to the new last row: deleting index 3 of four rows
// leaves three, and min(3, 2) gives 2.
void TTestQuestionEditorForm::DeleteAnswer() {
  const int current = sbAnswers_->CurrentIndex();
  if (current < 0)
    return;
  ChangeItems(
      [this, current] { TestQuestion().DeleteAnswer(current); },
      [this, current] { sbAnswers_->FocusRow(std::min(current, sbAnswers_->RowCount() - 1)); });
}

void TTestQuestionEditorForm::MoveAnswer(int delta) {
  const int current = sbAnswers_->CurrentIndex();
  const int target = current + delta;
  // The current index needs its own test: with no current row, -1 + 1 would give 0, a valid
  // target.
  if (current < 0 || target < 0 || target >= TestQuestion().AnswerCount())
    return;
  ChangeItems([this, current, target] { TestQuestion().MoveAnswer(current, target); },
              [this, target] { sbAnswers_->FocusRow(target); });
}

void TTestQuestionEditorForm::ToggleFixed() {
  const int current = sbAnswers_->CurrentIndex();
  if (current < 0)
    return;
  TTestAnswer& answer = TestQuestion().GetAnswer(current);
  // The exclusive or flips kFixed and leaves the option's other flags as they were. The set of
  // rows stays the same, so updating this row's marks is enough.
  EditQuestion([&answer] { answer.SetFlags(answer.Flags() ^ TTestAnswer::kFixed); });
  RowAt(current)->ShowAnswer(answer);
}

void TTestQuestionEditorForm::SetRight(int index, bool right) {
  TTestQuestionState& state = TestQuestion().TestState();
  // An edit is made only when the state really differs, so a repeated notification leaves the
  // question alone.
  if (state.Contains(index) != right)
    EditQuestion([&] {
      if (right)
        state.Add(index);
      else
        state.Remove(index);
    });
  // The row is drawn from the stored state, not from the argument. If the two differ, the box
  // changes and calls back here once more, and that call finds nothing to edit.
  RowAt(index)->ShowRight(state.Contains(index));
}

bool TTestQuestionEditorForm::ShowMarker(const TQuestionMarker& marker) {
  if (const auto* answer = dynamic_cast<const TTestQuestionAnswerMarker*>(&marker)) {
    const int index = answer->AnswerIndex();
    // An index past the rows is reported as not shown, before RowAt is asked for it.
    if (index >= sbAnswers_->RowCount())
      return false;
    sbAnswers_->FocusRow(index);
    SelectSpot(*RowAt(index)->Viewer(), *answer);
    return true;
  }
  return TPaperQuestionEditorForm::ShowMarker(marker);
}
