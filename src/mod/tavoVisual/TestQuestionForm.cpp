// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/TestQuestionForm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoVisual/ViewerColors.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/TextUtils.h"

// Shows a choice question as rows of a button and a paper, with the question's state deciding what
// appears picked. A click on a button, a click on a paper and a digit key all end in the button's
// toggled signal. ButtonToggled then changes the state, and ShowState repaints every row from it.
// The index of a row in rows_ is the index of the option in the state. The flag showing_ keeps
// ShowState's own changes to the buttons from coming back as answers.
TTestQuestionForm::TTestQuestionForm(TQuestion& question, QWidget* parent)
    : TPaperQuestionForm(question, parent) {
  TTestQuestion& test = TestQuestion();
  sbAnswers_ = new QScrollArea(this);
  sbAnswers_->setObjectName(QStringLiteral("sbAnswers"));
  sbAnswers_->setAccessibleName(Utf8ToQString("Варианты ответа"));
  sbAnswers_->setFrameShape(QFrame::NoFrame);
  sbAnswers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // LayoutAnswer sizes the rows area itself, so the scroll area must not resize it.
  sbAnswers_->setWidgetResizable(false);
  sbAnswers_->setFocusPolicy(Qt::NoFocus);
  rowsArea_ = new QWidget;
  rowsArea_->setAutoFillBackground(true);
  QPalette palette = rowsArea_->palette();
  palette.setColor(QPalette::Window, ViewerColors::ChoiceArea());
  rowsArea_->setPalette(palette);
  sbAnswers_->setWidget(rowsArea_);
  SetAnswerArea(sbAnswers_);

  for (int i = 0; i < test.AnswerCount(); ++i) {
    QAbstractButton* button = test.SingleChoice()
                                  ? static_cast<QAbstractButton*>(new QRadioButton(rowsArea_))
                                  : static_cast<QAbstractButton*>(new QCheckBox(rowsArea_));
    button->setObjectName(QStringLiteral("btnAnswer%1").arg(i + 1));
    const AnsiString text = ShortenText(test.GetAnswer(i).Content().GetText(), 200);
    button->setAccessibleName(Utf8ToQString("Вариант %1").arg(i + 1));
    button->setAccessibleDescription(ToQString(text));
    TPaperViewer* paper = MakeItemViewer(test.GetAnswer(i).Content(), rowsArea_, false);
    paper->setObjectName(QStringLiteral("QuestionPaper%1").arg(i + 1));
    paper->setAccessibleName(button->accessibleName());
    rows_.push_back({button, paper});
    connect(button, &QAbstractButton::toggled, this,
            [this, i](bool checked) { ButtonToggled(i, checked); });
    connect(paper, &TPaperViewer::MousePressed, this, [this, i](QMouseEvent* event) {
      if (event->button() == Qt::LeftButton)
        ActOnOption(i);
    });
  }
  ShowState();
}

TTestQuestionForm::~TTestQuestionForm() = default;

TTestQuestion& TTestQuestionForm::TestQuestion() const {
  return static_cast<TTestQuestion&>(Question());
}

// setChecked emits toggled for each button that changes; while showing_ is set, ButtonToggled
// ignores those signals, which would otherwise alter the state and call back in here.
void TTestQuestionForm::ShowState() {
  showing_ = true;
  const TTestQuestionState& state = TestQuestion().TestState();
  for (int i = 0; i < OptionCount(); ++i) {
    const bool picked = state.Contains(i);
    // Radio buttons of one parent are exclusive; the state decides alone.
    rows_[size_t(i)].button->setAutoExclusive(false);
    // Works for unchecking too, since exclusivity is off: Qt refuses to uncheck the checked button
    // of an auto-exclusive group.
    rows_[size_t(i)].button->setChecked(picked);
    rows_[size_t(i)].paper->SetColor(picked ? ViewerColors::Selected() : QColor(Qt::white));
  }
  showing_ = false;
}

void TTestQuestionForm::ButtonToggled(int index, bool checked) {
  if (showing_)
    return;
  // The buttons are disabled by now, but code can still toggle one; the state stays and the button
  // is put back.
  if (ReadOnly()) {
    ShowState();
    return;
  }
  TTestQuestionState& state = TestQuestion().TestState();
  // Without exclusivity a click on the picked radio button unchecks it. That leaves the state
  // alone, and ShowState below checks the button again.
  if (TestQuestion().SingleChoice()) {
    // A picked option stays picked: another option replaces it.
    if (checked)
      state.SetIndices({index});
  } else if (checked) {
    state.Add(index);
  } else {
    state.Remove(index);
  }
  ShowState();
}

// Choosing a radio button that is already checked emits no signal, so repeating its digit changes
// nothing.
void TTestQuestionForm::ActOnOption(int index) {
  if (ReadOnly() || index < 0 || index >= OptionCount())
    return;
  QAbstractButton* button = rows_[size_t(index)].button;
  if (TestQuestion().SingleChoice())
    button->setChecked(true);
  else
    button->toggle();
}

void TTestQuestionForm::SetReadOnly(bool readOnly) {
  TPaperQuestionForm::SetReadOnly(readOnly);
  for (const TRow& row : rows_)
    row.button->setEnabled(!readOnly);
}

bool TTestQuestionForm::HandleWindowKey(QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress || ReadOnly())
    return false;
  // The keypad modifier is masked out so that digits of the number pad count; with Ctrl, Alt or
  // Shift the key is left to others.
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  const int key = event->key();
  if (key < Qt::Key_1 || key > Qt::Key_9)
    return false;
  // The digit keys have consecutive codes: 3 gives index 2. With four options, 5 is not taken and
  // false is returned.
  const int index = key - Qt::Key_1;
  if (index >= OptionCount())
    return false;
  ActOnOption(index);
  sbAnswers_->ensureWidgetVisible(rows_[size_t(index)].paper);
  rows_[size_t(index)].button->setFocus(Qt::ShortcutFocusReason);
  return true;
}

void TTestQuestionForm::keyPressEvent(QKeyEvent* event) {
  if (!HandleWindowKey(event))
    TPaperQuestionForm::keyPressEvent(event);
}

// Stacks the rows with 15 pixels above, between and below them and returns the total height. With
// width 600 and a scroll bar of 16 the papers are 539 wide. A paper 50 high beside a button 20
// high makes a row of 50: the button is centred at 15 + 15 = 30, and the next row starts at 80.
int TTestQuestionForm::LayoutAnswer(int width) {
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int paperWidth = std::max(width - scrollBar - 45, 40);
  int top = 15;
  for (const TRow& row : rows_) {
    // The new width is set before the content height is read, as the height depends on how the
    // text wraps.
    row.paper->resize(paperWidth, row.paper->height());
    const int paperHeight = row.paper->ContentHeight();
    const int buttonHeight = row.button->sizeHint().height();
    const int height = std::max(paperHeight, buttonHeight);
    row.button->setGeometry(10, top + (height - buttonHeight) / 2, 20, buttonHeight);
    row.paper->setGeometry(35, top, paperWidth, paperHeight);
    top += height + 15;
  }
  rowsArea_->resize(std::max(width - scrollBar, 0), top);
  return top;
}
