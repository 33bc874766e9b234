// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SimpleQuestionEditorForm.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBaseEditors/EditorItemList.h"
#include "mod/tavoBaseEditors/SimplePatternRow.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

namespace {

// Edits the answer patterns of a text-input question as a list of rows, where a row's index is
// also the index of its pattern in the question's composite. BuildItems turns the composite into
// rows; the toolbar commands go the other way, handing ChangeItems one callback that changes the
// composite and a second that focuses a row. The current kind decides what the add command
// creates, and NewPattern fills the new pattern in from the last one. UpdateActions derives the
// enabled commands from the pattern count and the current row.
const char* KindName(TSimpleQuestionEditorForm::TPatternKind kind) {
  return kind == TSimpleQuestionEditorForm::TPatternKind::Literal ? "Текстовый эталон"
                                                                  : "Регулярное выражение";
}

// A new pattern takes the quality of the last one and, when the last one is
// of the same kind, its options; otherwise the options a new pattern gets.
std::unique_ptr<TTextPattern> NewPattern(TSimpleQuestionEditorForm::TPatternKind kind,
                                         const TTextPattern* last) {
  // Defaults are set first and then partly overwritten, so whatever the last pattern can't supply
  // keeps its default. With no last pattern the dynamic_cast of null yields null and the options
  // stay at their defaults.
  std::unique_ptr<TTextPattern> pattern;
  if (kind == TSimpleQuestionEditorForm::TPatternKind::Literal) {
    auto basic = std::make_unique<TBasicTextPattern>();
    basic->SetDefaults();
    if (const auto* previous = dynamic_cast<const TBasicTextPattern*>(last)) {
      basic->SetAreWildcardsSupported(previous->AreWildcardsSupported());
      basic->SetIsNumberAware(previous->IsNumberAware());
      basic->SetPrecision(previous->Precision());
      basic->SetIsCaseSensitive(previous->IsCaseSensitive());
      basic->SetAreSpacesConsidered(previous->AreSpacesConsidered());
    }
    // Quality stands outside the same-kind check, so it carries over between kinds too. A last
    // pattern without a quality leaves the default, and the null test has to come before the
    // dereference.
    if (const std::optional<float> quality = last ? PatternQuality(*last) : std::nullopt)
      basic->SetQuality(*quality);
    pattern = std::move(basic);
  } else {
    auto regExp = std::make_unique<TRegExpTextPattern>();
    regExp->SetDefaults();
    // After a literal pattern this cast gives null: the new regular expression keeps its default
    // options but still takes the literal's quality below.
    if (const auto* previous = dynamic_cast<const TRegExpTextPattern*>(last)) {
      regExp->SetIsCaseSensitive(previous->IsCaseSensitive());
      regExp->SetPreprocessSpaces(previous->PreprocessSpaces());
      regExp->SetNormalizeSentence(previous->NormalizeSentence());
    }
    if (const std::optional<float> quality = last ? PatternQuality(*last) : std::nullopt)
      regExp->SetQuality(*quality);
    pattern = std::move(regExp);
  }
  return pattern;
}

} // namespace

TSimpleQuestionEditorForm::TSimpleQuestionEditorForm(TQuestion& question, QWidget* parent)
    : TPaperQuestionEditorForm(QuestionOfKind<TSimpleQuestion>(question), parent),
      sbPatterns_(new TEditorItemList(this)) {
  BuildUi();
}

TSimpleQuestionEditorForm::~TSimpleQuestionEditorForm() = default;

// The unchecked cast rests on the constructor, which passes the question through
// QuestionOfKind<TSimpleQuestion> before the base class gets it.
TSimpleQuestion& TSimpleQuestionEditorForm::SimpleQuestion() const {
  return static_cast<TSimpleQuestion&>(Question());
}

void TSimpleQuestionEditorForm::BuildUi() {
  setObjectName(QStringLiteral("SimpleQuestionEditorForm"));
  // The caption stays empty here because SetCurrentKind sets it, with the hint and the picture, at
  // the end of the set-up.
  actAddPattern_ =
      AddToolAction("actAddPattern", "", TEditorIcon::LiteralPattern, [this] { AddPattern(); });
  auto* kinds = new QMenu(this);
  kinds->setObjectName(QStringLiteral("pmPatternKinds"));
  auto* kindGroup = new QActionGroup(this);
  // The helper captures the locals by reference and is used only inside this method; the connected
  // slot outlives it and so copies the kind.
  auto addKind = [&](const char* name, TPatternKind kind, TEditorIcon icon) {
    QAction* action = kinds->addAction(EditorIcon(icon), Utf8ToQString(KindName(kind)));
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    kindGroup->addAction(action);
    // Picking a kind also adds a pattern of it at once. The actions are refreshed first so that
    // isEnabled() reflects the present count, and again afterwards for the new one. The signal is
    // triggered, not toggled, so the setChecked call in SetCurrentKind can't add a pattern by
    // itself.
    connect(action, &QAction::triggered, this, [this, kind] {
      SetCurrentKind(kind);
      UpdateActions();
      if (actAddPattern_->isEnabled())
        AddPattern();
      UpdateActions();
    });
    return action;
  };
  actLiteralKind_ = addKind("actLiteralKind", TPatternKind::Literal, TEditorIcon::LiteralPattern);
  actRegExpKind_ = addKind("actRegExpKind", TPatternKind::RegExp, TEditorIcon::RegExpPattern);
  if (auto* button = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(actAddPattern_))) {
    button->setObjectName(QStringLiteral("btnAddPattern"));
    button->setMenu(kinds);
    // The button's main part runs the add action with the current kind; only its arrow opens the
    // menu of kinds.
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  actDeletePattern_ = AddToolAction("actDeletePattern", "Удалить выбранный эталон",
                                    TEditorIcon::Delete, [this] { DeletePattern(); });
  AddToolBarSeparator(*ToolBar());
  actMovePatternUp_ = AddToolAction("actMovePatternUp", "Переместить выбранный эталон выше",
                                    TEditorIcon::MoveUp, [this] { MovePattern(-1); });
  actMovePatternDown_ = AddToolAction("actMovePatternDown", "Переместить выбранный эталон ниже",
                                      TEditorIcon::MoveDown, [this] { MovePattern(1); });
  SetKeyAction(Qt::Key_F5, actAddPattern_);
  // Has to follow the creation of both kind actions and the add action, since it dereferences
  // them.
  SetCurrentKind(TPatternKind::Literal);

  sbPatterns_->setObjectName(QStringLiteral("sbPatterns"));
  sbPatterns_->setAccessibleName(Utf8ToQString("Эталоны ответа"));
  SetItemsArea(sbPatterns_);
}

// Keeps the add action and the checked menu item in step with currentKind_. The kind's name is
// lowered to fit mid-sentence: "Текстовый эталон" gives "Добавить текстовый эталон (F5)".
void TSimpleQuestionEditorForm::SetCurrentKind(TPatternKind kind) {
  currentKind_ = kind;
  const QString caption =
      Utf8ToQString("Добавить %1 (F5)").arg(Utf8ToQString(KindName(kind)).toLower());
  actAddPattern_->setText(caption);
  actAddPattern_->setToolTip(caption);
  actAddPattern_->setIcon(EditorIcon(kind == TPatternKind::Literal ? TEditorIcon::LiteralPattern
                                                                   : TEditorIcon::RegExpPattern));
  (kind == TPatternKind::Literal ? actLiteralKind_ : actRegExpKind_)->setChecked(true);
}

// The cast holds because BuildItems puts nothing but TPatternRow objects into the list.
TPatternRow* TSimpleQuestionEditorForm::RowAt(int index) const {
  return static_cast<TPatternRow*>(sbPatterns_->Row(index));
}

void TSimpleQuestionEditorForm::ClearItems() {
  sbPatterns_->Clear();
}

void TSimpleQuestionEditorForm::BuildItems() {
  // Lives to the end of the method, so clearing and refilling fall within one rebuild.
  TEditorItemList::TRebuild rebuild(*sbPatterns_);
  sbPatterns_->Clear();
  TCompositeTextPattern& patterns = SimpleQuestion().RightAnswer();
  // Each row keeps references to the question and its pattern, so a row must not be used once its
  // pattern is gone. Edits made in a row come back through EditQuestion.
  for (int i = 0; i < patterns.Count(); ++i)
    sbPatterns_->AddRow(
        new TPatternRow(SimpleQuestion(), *patterns.Patterns(i), i,
                        [this](const std::function<void()>& edit) { EditQuestion(edit); }));
}

// A negative current index means no row is chosen. With 3 patterns and row 2 current, up is
// enabled (2 > 0) and down is not (2 < 2 fails); with a single pattern neither is.
void TSimpleQuestionEditorForm::UpdateActions() {
  const int count = SimpleQuestion().RightAnswer().Count();
  const int current = sbPatterns_->CurrentIndex();
  actAddPattern_->setEnabled(count < kMaxPatterns);
  actDeletePattern_->setEnabled(current >= 0);
  actMovePatternUp_->setEnabled(current > 0);
  actMovePatternDown_->setEnabled(current >= 0 && current < count - 1);
}

// Checks the limit itself rather than relying on the action being disabled: at 19 patterns one
// more is added, at 20 nothing happens.
void TSimpleQuestionEditorForm::AddPattern() {
  TCompositeTextPattern& patterns = SimpleQuestion().RightAnswer();
  if (patterns.Count() >= kMaxPatterns)
    return;
  ChangeItems(
      [this, &patterns] {
        // The pointer is only borrowed: NewPattern finishes copying from it before Add changes the
        // list.
        const TTextPattern* last =
            patterns.Count() > 0 ? patterns.Patterns(patterns.Count() - 1) : nullptr;
        patterns.Add(NewPattern(currentKind_, last));
      },
      [this] { sbPatterns_->FocusRow(sbPatterns_->RowCount() - 1); });
}

void TSimpleQuestionEditorForm::DeletePattern() {
  const int current = sbPatterns_->CurrentIndex();
  if (current < 0)
    return;
  // The focus step counts on the rows already matching the shortened list. Deleting row 2 of 3
  // gives min(2, 1) = 1, the new last row; deleting row 0 keeps index 0, where the next pattern
  // has moved up.
  ChangeItems(
      [this, current] { SimpleQuestion().RightAnswer().Delete(current); },
      [this, current] { sbPatterns_->FocusRow(std::min(current, sbPatterns_->RowCount() - 1)); });
}

void TSimpleQuestionEditorForm::MovePattern(int delta) {
  const int current = sbPatterns_->CurrentIndex();
  const int target = current + delta;
  // The current index needs its own test: with no row chosen, -1 + 1 gives target 0, which would
  // pass the range check.
  if (current < 0 || target < 0 || target >= SimpleQuestion().RightAnswer().Count())
    return;
  ChangeItems([this, current, target] { SimpleQuestion().RightAnswer().Move(current, target); },
              [this, target] { sbPatterns_->FocusRow(target); });
}

// Handles markers that point into a pattern and leaves other kinds to the base class. An index
// past the last row, such as 2 with two rows, returns false and leaves the focus alone.
bool TSimpleQuestionEditorForm::ShowMarker(const TQuestionMarker& marker) {
  if (const auto* pattern = dynamic_cast<const TSimpleQuestionAnswerMarker*>(&marker)) {
    const int index = pattern->PatternIndex();
    if (index >= sbPatterns_->RowCount())
      return false;
    sbPatterns_->FocusRow(index);
    // A marker of zero length only focuses the row. The selection is set after the focus, so it is
    // what remains in the text field.
    if (pattern->ContentLength() > 0)
      RowAt(index)->TextEdit()->setSelection(pattern->ContentPosition(), pattern->ContentLength());
    return true;
  }
  return TPaperQuestionEditorForm::ShowMarker(marker);
}
