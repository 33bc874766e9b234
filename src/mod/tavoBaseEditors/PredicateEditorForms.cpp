// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/PredicateEditorForms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <charconv>
#include <mutex>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The row of a form: its controls left to right, then the rest of the width.
QHBoxLayout* MakeRow(QWidget* form) {
  // Constructing the layout with the form installs it there and makes the form its owner, so each
  // form calls this once.
  auto* row = new QHBoxLayout(form);
  row->setContentsMargins(6, 4, 6, 4);
  return row;
}

QLabel* AddCaption(QHBoxLayout* row, const char* text, QWidget* form, QWidget* buddy = nullptr) {
  auto* label = new QLabel(Utf8ToQString(text), form);
  // The letter after "&" in the caption becomes a shortcut that moves the focus to the buddy.
  // Without a buddy the caption is plain text beside the control.
  label->setBuddy(buddy);
  row->addWidget(label);
  return label;
}

QLineEdit* MakeEdit(const char* name, const char* accessibleName, int maxLength, QWidget* form) {
  auto* edit = new QLineEdit(form);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setAccessibleName(Utf8ToQString(accessibleName));
  // The limit also holds for setText, so a longer stored value is cut when a constructor fills the
  // edit.
  edit->setMaxLength(maxLength);
  return edit;
}

// A whole decimal number of the text (blanks around it allowed), or false.
bool ParseWhole(const QString& text, int64_t& value) {
  const std::string digits = text.trimmed().toStdString();
  if (digits.empty())
    return false;
  // from_chars stops at the first character that is no digit, so the end check is what rejects
  // "12a", which would otherwise pass as 12. A number too large for int64_t comes back as an
  // error. "-5" parses as -5, and "+5" fails, so callers must check the range themselves.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

// Gives an edit just enough characters for its highest value: 250 gives 3.
int DigitCount(int value) {
  return static_cast<int>(std::to_string(value).size());
}

} // namespace

TTextQuestionPredicateEditorForm::TTextQuestionPredicateEditorForm(TQuestionPredicate& predicate,
                                                                   const TtvTest* test,
                                                                   QWidget* parent)
    : TQuestionPredicateEditorForm(predicate, test, parent),
      edtText_(MakeEdit("edtText", "Содержит текст", 100, this)) {
  QHBoxLayout* row = MakeRow(this);
  AddCaption(row, "Содержит &текст:", this, edtText_);
  row->addWidget(edtText_, 1);
  // The cast is unchecked: only a text predicate class may name this form as its "EditorClass".
  // The other forms rely on the same match with their own predicate classes.
  edtText_->setText(ToQString(static_cast<TTextQuestionPredicate&>(predicate).Text()));
  // Setting the focus to the form puts it in the edit, so the dialog need not know the control.
  setFocusProxy(edtText_);
  // Connected after the stored text is filled in, so construction emits no InputChanged. The other
  // forms keep this order too.
  connect(edtText_, &QLineEdit::textChanged, this, &TQuestionPredicateEditorForm::InputChanged);
}

bool TTextQuestionPredicateEditorForm::IsInputValid() const {
  return HasNonBlank(FromQString(edtText_->text()));
}

void TTextQuestionPredicateEditorForm::SaveToPredicate() {
  // The base call asserts IsInputValid, so it has to come before the predicate is touched.
  TQuestionPredicateEditorForm::SaveToPredicate();
  static_cast<TTextQuestionPredicate&>(Predicate())
      .SetText(NormalizeSpaces(FromQString(edtText_->text())));
}

TLabelQuestionPredicateEditorForm::TLabelQuestionPredicateEditorForm(TQuestionPredicate& predicate,
                                                                     const TtvTest* test,
                                                                     QWidget* parent)
    : TQuestionPredicateEditorForm(predicate, test, parent),
      edtExpression_(
          MakeEdit("edtExpression", "Содержит метки", TLabelExpression::MaxLength(), this)) {
  QHBoxLayout* row = MakeRow(this);
  AddCaption(row, "Содержит &метки:", this, edtExpression_);
  row->addWidget(edtExpression_, 1);
  edtExpression_->setText(
      ToQString(static_cast<TLabelQuestionPredicate&>(predicate).Expression().Text()));
  setFocusProxy(edtExpression_);
  connect(edtExpression_, &QLineEdit::textChanged, this,
          &TQuestionPredicateEditorForm::InputChanged);
}

bool TLabelQuestionPredicateEditorForm::IsInputValid() const {
  // Checks a temporary expression made from the same normalized text that SaveToPredicate stores,
  // so both work on one spelling and the predicate stays unchanged while the user types.
  return TLabelExpression(NormalizeSpaces(FromQString(edtExpression_->text()))).IsValid();
}

void TLabelQuestionPredicateEditorForm::SaveToPredicate() {
  TQuestionPredicateEditorForm::SaveToPredicate();
  // Sets the text of the predicate's own expression in place; the temporary one from IsInputValid
  // is not kept.
  static_cast<TLabelQuestionPredicate&>(Predicate())
      .Expression()
      .SetText(NormalizeSpaces(FromQString(edtExpression_->text())));
}

TPlainQuestionPredicateEditorForm::TPlainQuestionPredicateEditorForm(TQuestionPredicate& predicate,
                                                                     const TtvTest* test,
                                                                     QWidget* parent)
    : TQuestionPredicateEditorForm(predicate, test, parent) {
  QHBoxLayout* row = MakeRow(this);
  // A predicate class that the registry does not find gives an empty title instead of an error.
  // There is nothing to write back, so the form keeps the base's SaveToPredicate and its
  // IsInputValid, which is true.
  const TClassRef* predicateClass = ClassRegistry().FindClassOf(predicate);
  auto* title =
      new QLabel(predicateClass ? ToQString(PredicateTitle(*predicateClass)) : QString(), this);
  title->setObjectName(QStringLiteral("lblTitle"));
  row->addWidget(title, 1);
}

TModifierQuestionPredicateEditorForm::TModifierQuestionPredicateEditorForm(
    TQuestionPredicate& predicate, const TtvTest* test, QWidget* parent)
    : TQuestionPredicateEditorForm(predicate, test, parent), cbxModifier_(new QComboBox(this)) {
  cbxModifier_->setObjectName(QStringLiteral("cbxModifier"));
  cbxModifier_->setAccessibleName(Utf8ToQString("Содержит модификатор"));
  cbxModifier_->setMaxVisibleItems(20);
  // As wide as the row allows, not as the longest title: the list opens wider.
  cbxModifier_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbxModifier_->setMinimumContentsLength(20);
  QHBoxLayout* row = MakeRow(this);
  AddCaption(row, "Содержит &модификатор:", this, cbxModifier_);
  row->addWidget(cbxModifier_, 1);
  // The list must be complete and sorted before the rows are added, and must keep its order
  // afterwards: SaveToPredicate finds the chosen modifier by its position alone.
  ClassRegistry().ListCategory("catModifier", modifiers_);
  SortByPriority(modifiers_, "catModifier");
  // Row 0 stands for no particular modifier and is stored as an empty class name. It shifts the
  // modifiers by one row.
  cbxModifier_->addItem(Utf8ToQString("<любой>"));
  const AnsiString& chosen =
      static_cast<TModifierQuestionPredicate&>(predicate).ModifierClassName();
  // Row 0 stays selected when the predicate names no modifier, or one that is not in the list.
  int current = 0;
  for (size_t i = 0; i < modifiers_.size(); ++i) {
    const TClassDescriptor& modifier = *modifiers_[i];
    cbxModifier_->addItem(
        ToQString(modifier.GetCategory("catModifier").GetProperty("Title").Value()));
    // The + 1 skips the row "<любой>": a match at i = 2 selects row 3.
    if (!chosen.empty() && SameTextAnsi(modifier.Name(), chosen))
      current = static_cast<int>(i) + 1;
  }
  cbxModifier_->setCurrentIndex(current);
  setFocusProxy(cbxModifier_);
  connect(cbxModifier_, &QComboBox::currentIndexChanged, this,
          &TQuestionPredicateEditorForm::InputChanged);
}

bool TModifierQuestionPredicateEditorForm::IsInputValid() const {
  return cbxModifier_->currentIndex() >= 0;
}

void TModifierQuestionPredicateEditorForm::SaveToPredicate() {
  TQuestionPredicateEditorForm::SaveToPredicate();
  const int index = cbxModifier_->currentIndex();
  // Undoes the shift of the constructor: row 3 stores the name of modifiers_[2], and row 0 stores
  // the empty name. An index of -1 would be out of range here; IsInputValid excludes it.
  static_cast<TModifierQuestionPredicate&>(Predicate())
      .SetModifierClassName(index == 0 ? AnsiString()
                                       : modifiers_[static_cast<size_t>(index - 1)]->Name());
}

TWeightQuestionPredicateEditorForm::TWeightQuestionPredicateEditorForm(
    TQuestionPredicate& predicate, const TtvTest* test, QWidget* parent)
    : TQuestionPredicateEditorForm(predicate, test, parent),
      edtFrom_(MakeEdit("edtFrom", "Вес от", DigitCount(TQuestion::MaxWeight()), this)),
      edtTo_(MakeEdit("edtTo", "Вес до", DigitCount(TQuestion::MaxWeight()), this)) {
  QHBoxLayout* row = MakeRow(this);
  // Both edits get room for five digits of the current font plus 12 pixels, so the width follows
  // the font size.
  const int width = edtFrom_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
  edtFrom_->setFixedWidth(width);
  edtTo_->setFixedWidth(width);
  AddCaption(row, "&Вес: от", this, edtFrom_);
  row->addWidget(edtFrom_);
  AddCaption(row, "до", this, edtTo_);
  row->addWidget(edtTo_);
  row->addStretch(1);
  const auto& weights = static_cast<TWeightQuestionPredicate&>(predicate);
  edtFrom_->setText(QString::number(weights.MinWeight()));
  edtTo_->setText(QString::number(weights.MaxWeight()));
  setFocusProxy(edtFrom_);
  // Validity depends on the two numbers together, so a change in either edit has to announce
  // itself.
  for (QLineEdit* edit : {edtFrom_, edtTo_})
    connect(edit, &QLineEdit::textChanged, this, &TQuestionPredicateEditorForm::InputChanged);
}

// An empty or non-numeric edit fails in ParseWhole, and zero or a negative number fails at from >=
// 1. 5 to 3 fails at from <= to, while 3 to 3 is a valid range of one weight.
bool TWeightQuestionPredicateEditorForm::IsInputValid() const {
  int64_t from = 0, to = 0;
  return ParseWhole(edtFrom_->text(), from) && ParseWhole(edtTo_->text(), to) && from >= 1 &&
         from <= to && to <= TQuestion::MaxWeight();
}

void TWeightQuestionPredicateEditorForm::SaveToPredicate() {
  TQuestionPredicateEditorForm::SaveToPredicate();
  // The results of ParseWhole can be ignored because the base call has just asserted that both
  // texts parse. The same check keeps the values from 1 to TQuestion::MaxWeight(), which the casts
  // to int32_t rely on.
  int64_t from = 0, to = 0;
  ParseWhole(edtFrom_->text(), from);
  ParseWhole(edtTo_->text(), to);
  auto& weights = static_cast<TWeightQuestionPredicate&>(Predicate());
  weights.SetMinWeight(static_cast<int32_t>(from));
  weights.SetMaxWeight(static_cast<int32_t>(to));
}

TTypeQuestionPredicateEditorForm::TTypeQuestionPredicateEditorForm(TQuestionPredicate& predicate,
                                                                   const TtvTest* test,
                                                                   QWidget* parent)
    : TQuestionPredicateEditorForm(predicate, test, parent), cbxType_(new QComboBox(this)),
      kinds_(QuestionKinds()) {
  cbxType_->setObjectName(QStringLiteral("cbxType"));
  cbxType_->setAccessibleName(Utf8ToQString("Тип"));
  cbxType_->setMaxVisibleItems(20);
  cbxType_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbxType_->setMinimumContentsLength(20);
  cbxType_->setIconSize(QSize(16, 16));
  QHBoxLayout* row = MakeRow(this);
  AddCaption(row, "&Тип:", this, cbxType_);
  row->addWidget(cbxType_, 1);
  const AnsiString& chosen = static_cast<TTypeQuestionPredicate&>(predicate).QuestionClassName();
  // There is no row for any type here, so -1 means that the stored class name matches none of the
  // kinds.
  int current = -1;
  for (size_t i = 0; i < kinds_.size(); ++i) {
    const QPixmap icon = ClassInfoBitmap(kinds_[i]->Name(), "catQuestion", "Icon");
    // A kind without a picture still gets its row, with an empty icon, so that row i remains
    // kinds_[i].
    cbxType_->addItem(icon.isNull() ? QIcon() : QIcon(icon), ToQString(KindTitle(*kinds_[i])));
    if (SameTextAnsi(kinds_[i]->Name(), chosen))
      current = static_cast<int>(i);
  }
  // Needed even for -1: a combo box selects its first row by itself when items are added, and this
  // clears that selection. IsInputValid then stays false until the user picks a type.
  cbxType_->setCurrentIndex(current);
  setFocusProxy(cbxType_);
  connect(cbxType_, &QComboBox::currentIndexChanged, this,
          &TQuestionPredicateEditorForm::InputChanged);
}

bool TTypeQuestionPredicateEditorForm::IsInputValid() const {
  return cbxType_->currentIndex() >= 0;
}

void TTypeQuestionPredicateEditorForm::SaveToPredicate() {
  TQuestionPredicateEditorForm::SaveToPredicate();
  // Rows and kinds_ share their indexes, with no shift as in the modifier form. IsInputValid
  // guarantees that a row is selected before the index is cast.
  static_cast<TTypeQuestionPredicate&>(Predicate())
      .SetQuestionClassName(kinds_[static_cast<size_t>(cbxType_->currentIndex())]->Name());
}

TTagQuestionPredicateEditorForm::TTagQuestionPredicateEditorForm(TQuestionPredicate& predicate,
                                                                 const TtvTest* test,
                                                                 QWidget* parent)
    : TQuestionPredicateEditorForm(predicate, test, parent),
      edtTag_(MakeEdit("edtTag", "Код", 19, this)), lblDash_(new QLabel(QStringLiteral("-"), this)),
      edtTestId_(MakeEdit("edtTestId", "Код теста", 19, this)) {
  QHBoxLayout* row = MakeRow(this);
  const int width = edtTag_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12;
  edtTag_->setFixedWidth(width);
  edtTestId_->setFixedWidth(width);
  // The test's identifier is for display only; neither IsInputValid nor SaveToPredicate reads it.
  edtTestId_->setReadOnly(true);
  QFont font = lblDash_->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.5);
  lblDash_->setFont(font);
  AddCaption(row, "&Код:", this, edtTag_);
  row->addWidget(edtTag_);
  row->addWidget(lblDash_);
  row->addWidget(edtTestId_);
  row->addStretch(1);
  const int64_t tag = static_cast<TTagQuestionPredicate&>(predicate).Tag();
  // Tag 0 means that no identifier is set, so it is shown as an empty edit rather than as a number
  // that IsInputValid would refuse.
  edtTag_->setText(tag == 0 ? QString() : QString::number(tag));
  // With no test, or a test whose identifier is not above 0, the dash and the second edit are
  // hidden together and only the question's identifier remains.
  const bool showTest = test != nullptr && test->ObjectId() > 0;
  if (showTest)
    edtTestId_->setText(QString::number(test->ObjectId()));
  lblDash_->setVisible(showTest);
  edtTestId_->setVisible(showTest);
  setFocusProxy(edtTag_);
  connect(edtTag_, &QLineEdit::textChanged, this, &TQuestionPredicateEditorForm::InputChanged);
}

bool TTagQuestionPredicateEditorForm::IsInputValid() const {
  int64_t tag = 0;
  // The edit takes 19 characters, as many as the largest int64_t has digits. A text of 19 nines
  // still fits the edit but not the type, so ParseWhole refuses it.
  return ParseWhole(edtTag_->text(), tag) && tag > 0;
}

void TTagQuestionPredicateEditorForm::SaveToPredicate() {
  TQuestionPredicateEditorForm::SaveToPredicate();
  int64_t tag = 0;
  // Cannot fail after the base call, which asserted that the text parses to a number above 0.
  ParseWhole(edtTag_->text(), tag);
  static_cast<TTagQuestionPredicate&>(Predicate()).SetTag(tag);
}

void RegisterPredicateEditorForms() {
  // Repeated calls, also from several threads, register the forms once. If the registration
  // throws, the flag stays unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    // Must have run before CreatePredicateEditor looks up one of these forms by name. Each
    // reference is a function-local static, so it stays valid until the program shuts down.
    ClassRegistry().RegisterClasses({
        PredicateEditorClassRefOf<TTextQuestionPredicateEditorForm>(),
        PredicateEditorClassRefOf<TLabelQuestionPredicateEditorForm>(),
        PredicateEditorClassRefOf<TPlainQuestionPredicateEditorForm>(),
        PredicateEditorClassRefOf<TModifierQuestionPredicateEditorForm>(),
        PredicateEditorClassRefOf<TWeightQuestionPredicateEditorForm>(),
        PredicateEditorClassRefOf<TTypeQuestionPredicateEditorForm>(),
        PredicateEditorClassRefOf<TTagQuestionPredicateEditorForm>(),
    });
  });
}
