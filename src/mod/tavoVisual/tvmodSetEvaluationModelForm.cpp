// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvmodSetEvaluationModelForm.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Builds the settings page for a modifier that gives questions another evaluation model, taking
// both the models and the question kinds from the class registry. The model chosen in the box
// decides which kinds are listed, so when the user picks another one the list is refilled and the
// ticks are carried over by name. Loading copies the modifier's state into the controls; saving
// checks the choice and writes it back. Registered class names, kept as item data behind the
// visible titles, tie the controls to the registry.
constexpr int kNameRole = Qt::UserRole;

TtvmodSetEvaluationModel& ModelModifier(TtvModifier& modifier) {
  auto* model = dynamic_cast<TtvmodSetEvaluationModel*>(&modifier);
  TV_ASSERT(model != nullptr);
  return *model;
}

// The classes of the category by ascending priority, internal ones left out.
TClassDescriptorList OfferedClasses(const char* category) {
  TClassDescriptorList classes;
  ClassRegistry().ListCategory(category, classes);
  SortByPriority(classes, category);
  TClassDescriptorList offered;
  // Priority 0 marks a class as internal. Filtering after the sort keeps the remaining classes in
  // priority order.
  for (const TClassDescriptor* descriptor : classes)
    if (CategoryPriority(*descriptor, category) != 0)
      offered.push_back(descriptor);
  return offered;
}

// The kind names its accepted models in one comma-separated property: with "A, B" the name is
// compared with A and then with B. A kind without the property accepts no model and so is not
// listed.
bool AcceptsModel(const TClassDescriptor& kind, const AnsiString& model) {
  const TPropertyDescriptor* property =
      kind.GetCategory("catQuestion").FindProperty("EvaluationModelClasses");
  if (property == nullptr)
    return false;
  AnsiStringList models;
  SplitByChar(property->Value(), ',', models);
  for (const AnsiString& name : models)
    if (SameTextAnsi(NormalizeSpaces(name), model))
      return true;
  return false;
}

} // namespace

TtvmodSetEvaluationModelForm::TtvmodSetEvaluationModelForm(TtvModifier& modifier,
                                                           TQuestion* question, bool editable,
                                                           QWidget* parent)
    : TModifierEditorForm(modifier, question, editable, parent) {
  setObjectName(QStringLiteral("tvmodSetEvaluationModelForm"));
  // Called only for its check, so a modifier of the wrong class is caught before any control is
  // built.
  ModelModifier(modifier);
  auto* layout = new QVBoxLayout(this);
  // The caption above the models, so their long titles have the full width.
  auto* modelRow = new QVBoxLayout;
  auto* label = new QLabel(Utf8ToQString("&Модель оценивания:"), this);
  cbxModel_ = new QComboBox(this);
  cbxModel_->setObjectName(QStringLiteral("cbxModel"));
  cbxModel_->setAccessibleName(Utf8ToQString("Модель оценивания"));
  // The title is what the user sees; the registered name goes along as item data, and loading,
  // filling and saving work with that name.
  for (const TClassDescriptor* model : OfferedClasses("catEvaluationModel"))
    cbxModel_->addItem(
        ToQString(model->GetCategory("catEvaluationModel").GetProperty("Title").Value()),
        ToQString(model->Name()));
  label->setBuddy(cbxModel_);
  modelRow->addWidget(label);
  modelRow->addWidget(cbxModel_);
  layout->addLayout(modelRow);

  rbAllKinds_ = new QRadioButton(
      Utf8ToQString("Применять ко всем вопросам, совместимым с данной моделью"), this);
  rbAllKinds_->setObjectName(QStringLiteral("rbAllKinds"));
  rbSomeKinds_ =
      new QRadioButton(Utf8ToQString("Применять только к вопросам указанных типов"), this);
  rbSomeKinds_->setObjectName(QStringLiteral("rbSomeKinds"));
  lbxKinds_ = new QListWidget(this);
  lbxKinds_->setObjectName(QStringLiteral("lbxKinds"));
  lbxKinds_->setAccessibleName(Utf8ToQString("Типы вопросов"));
  layout->addWidget(rbAllKinds_);
  layout->addWidget(rbSomeKinds_);
  layout->addWidget(lbxKinds_, 1);
  setFocusProxy(cbxModel_);

  // The list of kinds is not in this loop: its enabled state follows the second radio button, and
  // FillKinds makes it read-only by withholding the checkable flag.
  for (QWidget* control : std::initializer_list<QWidget*>{cbxModel_, rbAllKinds_, rbSomeKinds_})
    control->setEnabled(editable);
  // Connected only after the box is filled: the first item added to an empty box becomes current
  // and emits this signal, at a moment when lbxKinds_ is still null.
  connect(cbxModel_, &QComboBox::currentIndexChanged, this, [this] { FillKinds(CheckedKinds()); });
  connect(rbSomeKinds_, &QRadioButton::toggled, this,
          [this](bool on) { lbxKinds_->setEnabled(on); });
}

// The caller collects the ticked names before the list is cleared here. A ticked kind that the new
// model does not accept gets no row, so its tick is gone: with A and B ticked, a switch to a model
// that takes only A and back again leaves B unticked.
void TtvmodSetEvaluationModelForm::FillKinds(const AnsiStringList& checked) {
  lbxKinds_->clear();
  const AnsiString model = FromQString(cbxModel_->currentData().toString());
  for (const TClassDescriptor* kind : OfferedClasses("catQuestion")) {
    if (!AcceptsModel(*kind, model))
      continue;
    // Passing the list as parent appends the item and gives the list ownership, so clear() frees
    // it.
    auto* item = new QListWidgetItem(
        QIcon(ClassInfoBitmap(kind->Name(), "catQuestion", "Icon")),
        ToQString(kind->GetCategory("catQuestion").GetProperty("Title").Value()), lbxKinds_);
    item->setData(kNameRole, ToQString(kind->Name()));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Editable())
      flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    // Setting a state, even Unchecked, is what makes the list draw a check box. Without the
    // checkable flag the box is still shown but the user cannot toggle it.
    item->setCheckState(IndexOfText(checked, kind->Name()) >= 0 ? Qt::Checked : Qt::Unchecked);
  }
}

AnsiStringList TtvmodSetEvaluationModelForm::CheckedKinds() const {
  AnsiStringList kinds;
  for (int i = 0; i < lbxKinds_->count(); ++i)
    if (lbxKinds_->item(i)->checkState() == Qt::Checked)
      kinds.push_back(FromQString(lbxKinds_->item(i)->data(kNameRole).toString()));
  return kinds;
}

void TtvmodSetEvaluationModelForm::LoadFromModifier() {
  TtvmodSetEvaluationModel& modifier = ModelModifier(Modifier());
  const QString model = ToQString(ObjectRegistryName(modifier.Model()));
  for (int i = 0; i < cbxModel_->count(); ++i)
    if (cbxModel_->itemData(i).toString().compare(model, Qt::CaseInsensitive) == 0) {
      // Keeps the connected slot from refilling the list with ticks read from its old rows; the
      // call to FillKinds below supplies the modifier's own kinds instead.
      const QSignalBlocker blocker(cbxModel_);
      cbxModel_->setCurrentIndex(i);
    }
  const AnsiStringList& kinds = modifier.QuestionClassNames();
  (kinds.empty() ? rbAllKinds_ : rbSomeKinds_)->setChecked(true);
  // Set explicitly because toggled comes only on a change: in a fresh form rbSomeKinds_ is already
  // off, so choosing rbAllKinds_ would leave the list enabled.
  lbxKinds_->setEnabled(!kinds.empty());
  FillKinds(kinds);
  // A question's own modifier applies to that question: the choice of kinds
  // means nothing there unless one was made before.
  if (Question() != nullptr && kinds.empty()) {
    rbAllKinds_->hide();
    rbSomeKinds_->hide();
    lbxKinds_->hide();
  }
}

void TtvmodSetEvaluationModelForm::SaveToModifier() {
  TtvmodSetEvaluationModel& modifier = ModelModifier(Modifier());
  AnsiStringList kinds;
  if (rbSomeKinds_->isChecked()) {
    kinds = CheckedKinds();
    // An empty list stands for all compatible kinds, so storing it here would turn the second
    // choice into the first. The throw comes before the modifier is touched.
    if (kinds.empty())
      throw ETavoError(Ansi("Не выбраны типы вопросов."));
  }
  const AnsiString model = FromQString(cbxModel_->currentData().toString());
  // A new model object is created only when the class differs; otherwise the modifier keeps its
  // present one with whatever state it holds.
  if (!SameTextAnsi(model, ObjectRegistryName(modifier.Model())))
    modifier.SetModel(CreateRegisteredObject<TEvaluationModel>(model));
  modifier.SetQuestionClassNames(kinds);
}
