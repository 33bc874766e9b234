// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestEditorActions.h"

#include <QAction>
#include <QActionGroup>
#include <QDrag>
#include <QFont>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBaseEditors/QuestionDragObject.h"
#include "mod/tavoBaseEditors/QuestionPropertiesForm.h"
#include "mod/tavoBaseEditors/TestEditorIcons.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "mod/tavoBaseEditors/TestEditorViews.h"
#include "mod/tavoBaseEditors/TestEditorWindow.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/InputStringForm.h"
#include "mod/uniShell/KeyboardMenus.h"
#include "mod/uniShell/LabelEditorForm.h"
#include "mod/uniShell/ObjectClipboard.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/TextUtils.h"
#include "tech/MiscUtils/VersionedObject.h"

namespace {

// Carries out the commands of the test editor. A triggered action calls a method here, which reads
// the selection from the window anew, returns if the command does not apply, asks its dialog if it
// has one, changes the test and then has the window refresh and reselect. Additions and the
// removal of a section happen here inside a TModifyGuard block that closes before the window is
// refreshed; the other changes go through free functions. Update() derives the enabled states from
// the same selection. FillMainToolBar() has to run before SetKinds() for the add button to get its
// menu, and ShowCurrentKind() after SetKinds() to mark an item.
constexpr int kMaxSectionName = 100;
constexpr int kMaxWeightLength = 4; // the digits of the highest weight, 1000

} // namespace

// The action group and both kind menus are children of the window's widget, so Qt frees them with
// it. The commands built below capture this object, which therefore has to live as long as its
// actions can be triggered.
TTestEditorActions::TTestEditorActions(ITestEditorWindow& window)
    : window_(window), kindGroup_(new QActionGroup(&window.Widget())),
      kindsMenu_(new QMenu(&window.Widget())),
      kindsSubmenu_(new QMenu(Utf8ToQString("Добавить"), &window.Widget())) {
  kindGroup_->setExclusive(true);
  kindsMenu_->setObjectName(QStringLiteral("pmKinds"));
  kindsSubmenu_->setObjectName(QStringLiteral("miAddQuestionKinds"));

  // The window holds every action, so that a shortcut works wherever the
  // focus is in it, also for actions offered only in a pop-up menu.
  auto MakeAction = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                           const QIcon& icon, std::function<void()> command) {
    return MakeGuardedAction(window_.Widget(),
                             {.name = name, .caption = caption, .shortcut = shortcut, .icon = icon},
                             std::move(command));
  };
  actAddQuestion_ = MakeAction("actAddQuestion", Utf8ToQString("Добавить вопрос"),
                               QKeySequence(Qt::Key_F2), {}, [this] { AddQuestion(); });
  actDeleteQuestion_ =
      MakeAction("actDeleteQuestion", Utf8ToQString("Удалить вопрос"), {},
                 TestEditorIcon(TTestEditorIcon::DeleteQuestion), [this] { DeleteQuestions(); });
  actShowQuestionProperties_ =
      MakeAction("actShowQuestionProperties", Utf8ToQString("Свойства..."), {},
                 TestEditorIcon(TTestEditorIcon::Properties), [this] { ShowProperties(); });
  actShowQuestionProperties_->setToolTip(Utf8ToQString("Свойства вопроса"));
  actEditWeight_ =
      MakeAction("actEditWeight", Utf8ToQString("Задать вес вопроса..."), QKeySequence(Qt::Key_F3),
                 TestEditorIcon(TTestEditorIcon::Weight), [this] { EditWeight(); });
  actDisableQuestions_ = MakeAction("actDisableQuestions", Utf8ToQString("Запретить использование"),
                                    {}, {}, [this] { SetDisabled(true); });
  actEnableQuestions_ = MakeAction("actEnableQuestions", Utf8ToQString("Разрешить использование"),
                                   {}, {}, [this] { SetDisabled(false); });
  actEditLabels_ = MakeAction("actEditLabels", Utf8ToQString("Редактировать метки..."),
                              QKeySequence(Qt::CTRL | Qt::Key_E),
                              TestEditorIcon(TTestEditorIcon::Labels), [this] { EditLabels(); });
  actMoveUp_ = MakeAction("actMoveUp", Utf8ToQString("Переместить вопрос выше"),
                          QKeySequence(Qt::CTRL | Qt::Key_U),
                          TestEditorIcon(TTestEditorIcon::MoveUp), [this] { MoveQuestions(true); });
  actMoveDown_ = MakeAction(
      "actMoveDown", Utf8ToQString("Переместить вопрос ниже"), QKeySequence(Qt::CTRL | Qt::Key_D),
      TestEditorIcon(TTestEditorIcon::MoveDown), [this] { MoveQuestions(false); });
  actAddSection_ = MakeAction(
      "actAddSection", Utf8ToQString("Добавить раздел..."), QKeySequence(Qt::SHIFT | Qt::Key_F2),
      TestEditorIcon(TTestEditorIcon::AddSection), [this] { AddSection(); });
  actRenameSection_ =
      MakeAction("actRenameSection", Utf8ToQString("Переименовать..."),
                 QKeySequence(Qt::SHIFT | Qt::Key_F3), {}, [this] { RenameSection(); });
  actDeleteSection_ =
      MakeAction("actDeleteSection", Utf8ToQString("Удалить раздел"), {},
                 TestEditorIcon(TTestEditorIcon::DeleteSection), [this] { DeleteSection(); });
  actMoveSectionUp_ =
      MakeAction("actMoveSectionUp", Utf8ToQString("Переместить раздел выше"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
                 TestEditorIcon(TTestEditorIcon::MoveUp), [this] { MoveSection(true); });
  actMoveSectionDown_ =
      MakeAction("actMoveSectionDown", Utf8ToQString("Переместить раздел ниже"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                 TestEditorIcon(TTestEditorIcon::MoveDown), [this] { MoveSection(false); });
  // Comes last: the menu items copy icon, shortcut and enabled state from the actions, so the
  // actions must exist by now.
  BuildMenus();
}

// Nothing to delete here: the menus and the group have the window's widget as their parent.
TTestEditorActions::~TTestEditorActions() = default;

// The item is a child of the menu and gets the action's object name plus "Item", so actMoveUp is
// matched by actMoveUpItem. Caption and icon are taken once; later changes of those on the action
// do not reach the item.
QAction* TTestEditorActions::MenuItem(QMenu& menu, QAction* action, const QString& caption) {
  // A menu item with a caption of its own that runs the action and follows
  // its state. The shortcut is only shown: the action itself has it.
  QString text = caption;
  // Qt draws the text after a tab in the shortcut column, so Ctrl+U appears there without being
  // set on the item. Set on both, the shortcut would be ambiguous in the window and Qt would run
  // neither action.
  if (!action->shortcut().isEmpty())
    text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
  auto* item = new QAction(action->icon(), text, &menu);
  item->setObjectName(action->objectName() + QStringLiteral("Item"));
  // The changed signal reports later changes only, so the state at this moment is copied by hand.
  item->setEnabled(action->isEnabled());
  // With the item as context object the connection ends when the item is deleted, so the captured
  // pointer is not used after that.
  connect(action, &QAction::changed, item, [item, action] {
    item->setEnabled(action->isEnabled());
    item->setVisible(action->isVisible());
  });
  // Goes through the action instead of calling a command, so the menu item and the shortcut share
  // one path.
  connect(item, &QAction::triggered, action, &QAction::trigger);
  menu.addAction(item);
  return item;
}

// An action whose own caption suits the menu is added as it is; one that needs a shorter caption
// gets a separate item from MenuItem(). Called once, from the constructor.
void TTestEditorActions::BuildMenus() {
  pmQuestions_ = new QMenu(&window_.Widget());
  pmQuestions_->setObjectName(QStringLiteral("pmQuestions"));
  // The submenu is still empty here. SetKinds() fills it later and hides its entry when there are
  // no kinds.
  pmQuestions_->addMenu(kindsSubmenu_);
  pmQuestions_->addSeparator();
  MenuItem(*pmQuestions_, actEditWeight_, Utf8ToQString("Задать вес..."));
  pmQuestions_->addSeparator();
  MenuItem(*pmQuestions_, actMoveUp_, Utf8ToQString("Переместить выше"));
  MenuItem(*pmQuestions_, actMoveDown_, Utf8ToQString("Переместить ниже"));
  pmQuestions_->addSeparator();
  pmQuestions_->addAction(actDisableQuestions_);
  pmQuestions_->addAction(actEnableQuestions_);
  pmQuestions_->addSeparator();
  pmQuestions_->addAction(actEditLabels_);
  pmQuestions_->addSeparator();
  MenuItem(*pmQuestions_, actDeleteQuestion_, Utf8ToQString("Удалить"));
  pmQuestions_->addSeparator();
  pmQuestions_->addAction(actShowQuestionProperties_);

  pmSections_ = new QMenu(&window_.Widget());
  pmSections_->setObjectName(QStringLiteral("pmSections"));
  MenuItem(*pmSections_, actAddSection_, Utf8ToQString("Добавить..."));
  pmSections_->addSeparator();
  MenuItem(*pmSections_, actDeleteSection_, Utf8ToQString("Удалить"));
  pmSections_->addAction(actRenameSection_);
  pmSections_->addSeparator();
  MenuItem(*pmSections_, actMoveSectionUp_, Utf8ToQString("Переместить выше"));
  MenuItem(*pmSections_, actMoveSectionDown_, Utf8ToQString("Переместить ниже"));
}

// Creates the two buttons and the toggle action, which stay null until then; SetKinds() and
// Update() test for that. Meant for one call, since a second would replace the stored pointers.
void TTestEditorActions::FillMainToolBar(QToolBar& bar) {
  btnAddQuestion_ = new TKeyboardToolButton(&bar);
  btnAddQuestion_->setObjectName(QStringLiteral("btnAddQuestion"));
  btnAddQuestion_->setDefaultAction(actAddQuestion_);
  bar.addWidget(btnAddQuestion_);
  bar.addAction(actDeleteQuestion_);
  bar.addAction(actShowQuestionProperties_);
  AddToolBarSeparator(bar);
  bar.addAction(actEditWeight_);
  actToggleDisabled_ =
      MakeGuardedAction(window_.Widget(),
                        {.name = "actToggleDisabled",
                         .caption = Utf8ToQString("Запретить использование вопроса"),
                         .icon = TestEditorIcon(TTestEditorIcon::Disable),
                         .scope = TShortcutScope::ShownOnly},
                        [this] { ToggleDisabled(); });
  // Qt flips the check mark of a checkable action before its command runs. ToggleDisabled()
  // therefore decides from the selection and not from the mark, which Update() then sets again.
  actToggleDisabled_->setCheckable(true);
  tbDisable_ = new TKeyboardToolButton(&bar);
  tbDisable_->setObjectName(QStringLiteral("tbDisable"));
  tbDisable_->setDefaultAction(actToggleDisabled_);
  bar.addWidget(tbDisable_);
  AddToolBarSeparator(bar);
  bar.addAction(actMoveUp_);
  bar.addAction(actMoveDown_);
}

void TTestEditorActions::FillSectionToolBar(QToolBar& bar) {
  bar.addAction(actAddSection_);
  bar.addAction(actDeleteSection_);
  AddToolBarSeparator(bar);
  bar.addAction(actMoveSectionUp_);
  bar.addAction(actMoveSectionDown_);
}

// Replaces the whole set of kinds. The index of a kind is shared by kinds_, kindActions_ and the
// window's current kind, and icons is read at the same index, so it needs at least as many entries
// as kinds.
void TTestEditorActions::SetKinds(const TClassDescriptorList& kinds,
                                  const std::vector<QIcon>& icons) {
  kinds_ = kinds;
  // Deleting an action also takes it out of both menus and the group, so no old item, with an
  // index into the old list, is left behind.
  for (QAction* action : kindActions_)
    delete action;
  kindActions_.clear();
  for (size_t i = 0; i < kinds_.size(); ++i) {
    const int index = static_cast<int>(i);
    const AnsiString name = "actKind" + kinds_[i]->Name();
    QAction* action = MakeGuardedAction(window_.Widget(),
                                        {.name = name.c_str(),
                                         .caption = ToQString(KindTitle(*kinds_[i])),
                                         .icon = icons[i],
                                         .scope = TShortcutScope::ShownOnly},
                                        [this, index] {
                                          // The kind has to be current before the add action is
                                          // triggered, because AddQuestion() asks the window for
                                          // the kind. Choosing the kind that is already checked
                                          // still adds a question: in an exclusive group the item
                                          // stays checked but emits triggered.
                                          window_.SetCurrentKind(index);
                                          actAddQuestion_->trigger();
                                        });
    action->setCheckable(true);
    action->setActionGroup(kindGroup_);
    // One action serves both menus, so its check mark, font and text are the same in each.
    kindsMenu_->addAction(action);
    kindsSubmenu_->addAction(action);
    kindActions_.push_back(action);
  }
  // Without kinds the question menu would otherwise show an entry that opens an empty submenu.
  kindsSubmenu_->menuAction()->setVisible(!kinds_.empty());
  if (btnAddQuestion_ != nullptr) {
    btnAddQuestion_->setMenu(kinds_.empty() ? nullptr : kindsMenu_);
    // Gives the button two parts: a click on the main part runs the default action, and the arrow
    // opens the menu of kinds.
    btnAddQuestion_->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

// Rewrites all the items, so the mark moves from the former kind to the new one. With three kinds
// and index 1, items 0 and 2 get their plain titles and item 1 is checked, bold and shows F2. An
// index outside the list, such as -1, leaves no item marked and gives the add action its general
// caption.
void TTestEditorActions::ShowCurrentKind(int index) {
  for (size_t i = 0; i < kindActions_.size(); ++i) {
    QAction* action = kindActions_[i];
    const bool current = static_cast<int>(i) == index;
    const QString title = ToQString(KindTitle(*kinds_[i]));
    action->setChecked(current);
    QFont font = action->font();
    font.setBold(current);
    action->setFont(font);
    // The text is rebuilt from the title each time; appending to the present text would pile up
    // shortcuts. As in MenuItem(), the part after the tab is for display, since the shortcut
    // belongs to the add action.
    action->setText(current ? title + QLatin1Char('\t') +
                                  actAddQuestion_->shortcut().toString(QKeySequence::NativeText)
                            : title);
  }
  if (index < 0 || static_cast<size_t>(index) >= kindActions_.size()) {
    actAddQuestion_->setText(Utf8ToQString("Добавить вопрос"));
    actAddQuestion_->setIcon({});
  } else {
    actAddQuestion_->setText(Utf8ToQString("Добавить ") +
                             ToQString(KindTitle(*kinds_[static_cast<size_t>(index)])).toLower());
    actAddQuestion_->setIcon(kindActions_[static_cast<size_t>(index)]->icon());
  }
  actAddQuestion_->setToolTip(actAddQuestion_->text());
}

// Reads the selection once and sets each state from that one reading. With one enabled and one
// disabled question selected, both the disable and the enable action are offered, while the toggle
// button is unchecked and its picture faded.
void TTestEditorActions::Update() {
  const TtvSection* section = window_.SelectedSection();
  const std::vector<TQuestion*> selected = window_.SelectedQuestions();
  const bool any = !selected.empty();
  const bool someEnabled =
      std::any_of(selected.begin(), selected.end(), [](TQuestion* q) { return !q->Disabled(); });
  const bool someDisabled =
      std::any_of(selected.begin(), selected.end(), [](TQuestion* q) { return q->Disabled(); });

  // A question needs both a section to go into and a kind to be made of.
  actAddQuestion_->setEnabled(section != nullptr && window_.CurrentKind() != nullptr);
  actDeleteQuestion_->setEnabled(any);
  actShowQuestionProperties_->setEnabled(selected.size() == 1);
  actEditWeight_->setEnabled(any);
  actDisableQuestions_->setEnabled(someEnabled);
  actEnableQuestions_->setEnabled(someDisabled);
  actEditLabels_->setEnabled(any);
  // The selection is in list order: its first and last rows tell.
  actMoveUp_->setEnabled(any && window_.RowOfQuestion(selected.front()) > 0);
  // With five questions shown and rows 1 and 4 selected, moving up is allowed (1 > 0) but moving
  // down is not (4 is not below 5 - 1). Testing any first matters here and above, since front()
  // and back() must not be called on an empty vector.
  actMoveDown_->setEnabled(any && window_.RowOfQuestion(selected.back()) <
                                      window_.ShownQuestionCount() - 1);
  actAddSection_->setEnabled(section != nullptr);
  actRenameSection_->setEnabled(section != nullptr);
  // A section without a parent is the root of the tree and cannot be deleted.
  actDeleteSection_->setEnabled(section != nullptr && section->Parent() != nullptr);
  actMoveSectionUp_->setEnabled(section != nullptr && CanMoveSectionUp(*section));
  actMoveSectionDown_->setEnabled(section != nullptr && CanMoveSectionDown(*section));

  if (tbDisable_ != nullptr) {
    const bool mixed = someEnabled && someDisabled;
    actToggleDisabled_->setEnabled(someEnabled || someDisabled);
    // Checked when all the selected questions are disabled; unchecked for a mixed or empty
    // selection.
    actToggleDisabled_->setChecked(!mixed && someDisabled);
    // The property remembers which picture the button shows, so the icon is built again only when
    // the state changes and not on each call. Before it is first set it reads as false, which
    // matches the plain icon given in FillMainToolBar().
    if (tbDisable_->property("mixed").toBool() != mixed) {
      tbDisable_->setProperty("mixed", mixed);
      const QIcon icon = TestEditorIcon(TTestEditorIcon::Disable);
      actToggleDisabled_->setIcon(mixed ? FadedIcon(icon) : icon);
    }
  }
}

// popup() returns at once and the chosen command runs later from the event loop, which is one
// reason why the commands read the selection again.
void TTestEditorActions::PopupQuestionMenu(const QPoint& globalPos) {
  Update();
  pmQuestions_->popup(globalPos);
}

void TTestEditorActions::PopupSectionMenu(const QPoint& globalPos) {
  Update();
  pmSections_->popup(globalPos);
}

// Adds a question of the current kind to the selected section, then selects it and puts the focus
// in its view. Does nothing without a kind or a section.
void TTestEditorActions::AddQuestion() {
  const TClassDescriptor* kind = window_.CurrentKind();
  TtvSection* section = window_.SelectedSection();
  if (kind == nullptr || section == nullptr)
    return;
  const int count = window_.ShownQuestionCount();
  // The last question shown, or null when the list is empty; the new question is made with it as
  // the previous one.
  const TQuestion* previous = count > 0 ? window_.ShownQuestion(count - 1) : nullptr;
  std::unique_ptr<TQuestion> question = NewQuestionOfKind(*kind, previous);

  window_.ClearQuestionSelection();
  window_.CloseQuestionView();
  TQuestion* added = nullptr;
  {
    // The inner block closes the bracket before the window is refreshed. The section takes
    // ownership of the question and returns the plain pointer used to select it.
    TModifyGuard bracket(window_.Test().RootSection());
    added = section->AddQuestion(std::move(question));
  }
  window_.ShowQuestionChanges();
  window_.SelectQuestions({added}, true);
  window_.UpdateQuestionView();
  window_.FocusQuestionView();
}

// Also called by StartDrag() when a drop turned out to be a move.
void TTestEditorActions::DeleteQuestions() {
  TtvSection* section = window_.SelectedSection();
  const std::vector<TQuestion*> questions = window_.SelectedQuestions();
  if (section == nullptr || questions.empty())
    return;
  // Remembered for a single question only, -1 otherwise. After row 2 of five is deleted, row 2 is
  // selected again and holds the question that followed. After several are deleted, no row is
  // selected here.
  const int remembered = questions.size() == 1 ? window_.RowOfQuestion(questions.front()) : -1;
  // The view has to let go of its question before that question is deleted, or it would be left
  // with a dangling pointer.
  if (std::find(questions.begin(), questions.end(), window_.ViewedQuestion()) != questions.end())
    window_.CloseQuestionView();
  ::DeleteQuestions(*section, questions);
  window_.ShowQuestionChanges();
  if (remembered >= 0 && window_.ShownQuestionCount() > 0) {
    window_.SelectRow(remembered);
    window_.UpdateQuestionView();
  }
}

// Checks the move itself as well, since a caller may come here without going through the enabled
// state of an action.
void TTestEditorActions::MoveQuestions(bool up) {
  TtvSection* section = window_.SelectedSection();
  const std::vector<TQuestion*> questions = window_.SelectedQuestions();
  if (section == nullptr || !CanMoveQuestions(*section, questions, up))
    return;
  ::MoveQuestions(*section, questions, up);
  window_.ShowQuestionChanges();
  // Selected again by question: a selection of several rows need not
  // survive its rows moving one by one.
  window_.SelectQuestions(questions, true);
}

void TTestEditorActions::EditWeight() {
  const std::vector<TQuestion*> questions = window_.SelectedQuestions();
  if (questions.empty())
    return;
  AnsiString value = CommonWeightText(questions);
  // The check passed to the dialog is the same ParseWeight() that reads the value below, so what
  // the dialog accepts is also what can be set. The field starts with the text CommonWeightText()
  // gives for the selection.
  if (!InputString(Utf8ToQString("Задать вес"), Utf8ToQString("Вес вопроса:"), value,
                   kMaxWeightLength,
                   [](const AnsiString& text) { return ParseWeight(text).has_value(); }))
    return;
  if (const std::optional<int> weight = ParseWeight(value))
    SetWeight(questions, *weight);
}

// The leading :: picks the free function; without it the name would mean this method. Update()
// follows directly so that the button and both actions show the new state without waiting for the
// next idle call.
void TTestEditorActions::SetDisabled(bool disabled) {
  ::SetDisabled(window_.SelectedQuestions(), disabled);
  Update();
}

// Update() comes first because the choice is read from actDisableQuestions_, which is enabled
// exactly when some selected question is enabled. A mixed selection is thus disabled as a whole,
// and the next click enables all of it.
void TTestEditorActions::ToggleDisabled() {
  Update();
  SetDisabled(actDisableQuestions_->isEnabled());
}

void TTestEditorActions::EditLabels() {
  const std::vector<TQuestion*> questions = window_.SelectedQuestions();
  if (questions.empty())
    return;
  bool differ = false;
  // Fills differ as well as returning the labels; the editor is told the opposite, whether the
  // questions agree. The result goes to ApplyLabels() unexamined, so what it means for the
  // questions is settled there.
  AnsiStringList labels = CommonLabels(questions, differ);
  const TLabelEditResult result = ::EditLabels(labels, !differ);
  ApplyLabels(questions, labels, result);
}

// Properties are shown for exactly one question; with none or several selected nothing happens.
void TTestEditorActions::ShowProperties() {
  const std::vector<TQuestion*> questions = window_.SelectedQuestions();
  if (questions.size() == 1)
    ShowQuestionProperties(&window_.Widget(), window_.Test(), *questions.front());
}

// The new section becomes a child of the selected one, not its neighbour. Its parent is expanded
// afterwards so that the new section can be seen.
void TTestEditorActions::AddSection() {
  TtvSection* parent = window_.SelectedSection();
  if (parent == nullptr)
    return;
  AnsiString name;
  if (!InputString(Utf8ToQString("Добавить раздел"), Utf8ToQString("Название раздела:"), name,
                   kMaxSectionName, {}, Utf8ToQString("Добавить")))
    return;
  auto section = std::make_unique<TtvSection>();
  // RenameSection() passes names through the same function, so both ways of naming a section store
  // the same form.
  section->SetName(NormalizeSpaces(name));
  {
    TModifyGuard bracket(window_.Test().RootSection());
    parent->AddSection(std::move(section));
  }
  window_.ShowSectionChanges();
  window_.ExpandSection(parent);
}

void TTestEditorActions::RenameSection() {
  TtvSection* section = window_.SelectedSection();
  if (section == nullptr)
    return;
  // The dialog starts from the present name and edits this copy, so a cancelled dialog leaves the
  // section as it was.
  AnsiString name = section->Name();
  if (!InputString(Utf8ToQString("Переименовать раздел"), Utf8ToQString("Новое название:"), name,
                   kMaxSectionName))
    return;
  section->SetName(NormalizeSpaces(name));
}

// The root section is refused by CanDeleteSection(), which also covers an empty selection; the
// pointer fetched before it is not used until that check has passed.
void TTestEditorActions::DeleteSection() {
  TtvSection* section = window_.SelectedSection();
  if (!CanDeleteSection())
    return;
  const QString text =
      Utf8ToQString("Удалить раздел \"%1\"?").arg(ToQString(section->DisplayName()));
  // Any answer but Yes keeps the section, and no button is named as the default.
  if (AskQuestion({&window_.Widget(), QMessageBox::Question, Utf8ToQString("Подтверждение"), text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton}) != QMessageBox::Yes)
    return;
  window_.CloseQuestionView();
  // Read while the section is still in the tree; the section pointer is not used again after
  // RemoveSection().
  TtvSection* parent = section->Parent();
  // The list leaves the section (or one inside it) before it goes.
  window_.SelectSection(parent);
  {
    TModifyGuard bracket(window_.Test().RootSection());
    parent->RemoveSection(section);
  }
  window_.ShowSectionChanges();
}

void TTestEditorActions::MoveSection(bool up) {
  TtvSection* section = window_.SelectedSection();
  if (section == nullptr || !(up ? CanMoveSectionUp(*section) : CanMoveSectionDown(*section)))
    return;
  // The move runs inside the window's ChangeTree(), and the section is selected again afterwards.
  // The function captures locals by reference, so it must not be kept beyond this call.
  window_.ChangeTree([&] {
    if (up)
      MoveSectionUp(window_.Test(), *section);
    else
      MoveSectionDown(window_.Test(), *section);
  });
  window_.SelectSection(section);
}

bool TTestEditorActions::CanDeleteQuestions() const {
  return !window_.SelectedQuestions().empty();
}

bool TTestEditorActions::CanDeleteSection() const {
  const TtvSection* section = window_.SelectedSection();
  return section != nullptr && section->Parent() != nullptr;
}

// Clones go into the carrier, which owns them, so the selected questions stay where they are and
// the clones go away with the carrier on return.
void TTestEditorActions::CopyQuestions() {
  const std::vector<TQuestion*> questions = window_.SelectedQuestions();
  if (questions.empty())
    return;
  // Questions of every kind travel together as the questions of a section
  // that belongs to no test.
  TtvSection carrier;
  for (const TQuestion* question : questions)
    carrier.AddQuestion(question->CloneQuestion());
  CopyObjectToClipboard(carrier);
}

// Tells whether a section is on the clipboard, not whether it has questions; PasteQuestions()
// deals with an empty one.
bool TTestEditorActions::CanPasteQuestions() const {
  return window_.SelectedSection() != nullptr && ClipboardHasObject(ClassRefOf<TtvSection>());
}

void TTestEditorActions::PasteQuestions() {
  TtvSection* target = window_.SelectedSection();
  if (target == nullptr)
    return;
  TtvSection carrier;
  PasteObjectFromClipboard(carrier);
  std::vector<std::unique_ptr<TQuestion>> pasted;
  // Each extraction shortens the list, so index 0 is the next question each time: A, B, C come out
  // in that order. Extracting hands over ownership, which lets the same objects move on into the
  // target section.
  while (carrier.QuestionCount() > 0)
    pasted.push_back(carrier.ExtractQuestion(carrier.Questions(0)));
  // With nothing to paste the method ends here, before the selection is cleared or a modification
  // bracket is opened.
  if (pasted.empty())
    return;
  window_.ClearQuestionSelection();
  std::vector<TQuestion*> added;
  {
    // The test gives each pasted question an identifier of its own.
    TModifyGuard bracket(window_.Test().RootSection());
    for (std::unique_ptr<TQuestion>& question : pasted)
      added.push_back(target->AddQuestion(std::move(question)));
  }
  window_.ShowQuestionChanges();
  window_.SelectQuestions(added, true);
}

// Runs the drag to its end, and then deletes the selected questions if the receiving side asked
// for a move.
void TTestEditorActions::StartDrag(QWidget& from) {
  const std::vector<TQuestion*> questions = window_.SelectedQuestions();
  if (questions.empty())
    return;
  auto* drag = new QDrag(&from);
  auto* data = new TQuestionDragObject(&window_, questions);
  drag->setMimeData(data);
  RunQuestionDrag(*drag);
  // Read before the drag is released, because a QDrag owns its mime data and deletes it along with
  // itself.
  const bool deleteSource = data->DeleteSourceOnEnd();
  drag->deleteLater();
  if (deleteSource)
    DeleteQuestions();
}

// Keeps the order of the drag. Without a source window the result is empty, which makes both drop
// methods return without asking anything.
std::vector<TQuestion*> TTestEditorActions::LiveQuestions(const TQuestionDragObject& drag) const {
  std::vector<TQuestion*> live;
  const ITestEditorWindow* source = drag.Source();
  if (source == nullptr)
    return live;
  // Pointers are compared only: a question of the drag that its window
  // deleted meanwhile is not in the test and is never read.
  const TtvSection& root = source->Test().RootSection();
  for (TQuestion* question : drag.QuestionList())
    if (root.FlatIndexOf(question) >= 0)
      live.push_back(question);
  return live;
}

// Shared by both kinds of drop. The added questions are selected only if the target is the section
// in view; for another section the present selection is left alone.
std::vector<TQuestion*> TTestEditorActions::AddDropped(TtvSection& target,
                                                       const std::vector<TQuestion*>& questions,
                                                       bool move) {
  const bool shown = &target == window_.SelectedSection();
  if (shown)
    window_.ClearQuestionSelection();
  const std::vector<TQuestion*> added = move ? MoveQuestionsTo(window_.Test(), target, questions)
                                             : CopyQuestionsTo(target, questions);
  window_.ShowQuestionChanges();
  window_.ShowSectionChanges();
  if (shown)
    window_.SelectQuestions(added, true);
  return added;
}

void TTestEditorActions::DropOnList(const TQuestionDragObject& drag, QWidget& at,
                                    const QPoint& globalPos) {
  TtvSection* target = window_.SelectedSection();
  const std::vector<TQuestion*> questions = LiveQuestions(drag);
  if (target == nullptr || questions.empty())
    return;
  // The dragged questions come from one selection, so the first one's section stands for them all.
  // Dropped back on their own section they can be copied but not moved, and a Move answer is then
  // treated like Cancel.
  const bool moveOffered = questions.front()->Section() != target;
  const TDropChoice choice = AskDropChoice(&at, globalPos, moveOffered);
  if (choice == TDropChoice::Cancel || (choice == TDropChoice::Move && !moveOffered))
    return;
  // A drop on a list always adds copies; a move leaves the source to delete
  // its own questions.
  AddDropped(*target, questions, false);
  // Set after the copies have been added: if adding them throws, the flag stays unset and the
  // source keeps its questions. StartDrag() reads it once the drag has ended.
  if (choice == TDropChoice::Move)
    drag.SetDeleteSourceOnEnd(true);
}

// Unlike DropOnList(), the target is the section given by the caller, which need not be the one in
// view. A null section makes the drop do nothing.
void TTestEditorActions::DropOnSection(const TQuestionDragObject& drag, TtvSection* section,
                                       QWidget& at, const QPoint& globalPos) {
  const std::vector<TQuestion*> questions = LiveQuestions(drag);
  if (section == nullptr || questions.empty())
    return;
  const bool moveOffered = questions.front()->Section() != section;
  const TDropChoice choice = AskDropChoice(&at, globalPos, moveOffered);
  if (choice == TDropChoice::Cancel || (choice == TDropChoice::Move && !moveOffered))
    return;
  // Within one test a move takes the questions themselves, identifiers and
  // all; into another test it adds copies and the source deletes its own.
  AddDropped(*section, questions, choice == TDropChoice::Move);
  if (choice == TDropChoice::Move)
    drag.SetDeleteSourceOnEnd(true);
}
