// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvTestProfileCollectionEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoVisual/tvTestProfileEditorForm.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/ObjectClipboard.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Waits until the menu closes. exec() gives null when it is dismissed without a choice, so Esc, a
// click elsewhere and the second item all count as Cancel.
TProfileDropChoice RunDropMenu(QWidget* parent, QPoint global) {
  QMenu menu(parent);
  QAction* copy = menu.addAction(Utf8ToQString("Скопировать"));
  menu.addAction(Utf8ToQString("Отмена"));
  return menu.exec(global) == copy ? TProfileDropChoice::Copy : TProfileDropChoice::Cancel;
}

// One handler for the whole program, created empty on first use. While it is empty, DropProfiles
// opens the real menu.
TProfileDropMenuHandler& DropMenuHandler() {
  static TProfileDropMenuHandler handler;
  return handler;
}

// The profile the default placeholder stands for.
std::unique_ptr<TtvTestProfile> DefaultProfile() {
  auto profile = std::make_unique<TtvTestProfile>();
  profile->SetStandard();
  return profile;
}

// Joins the profile's description lines into one text for the description pane.
QString DescriptionText(const TtvTestProfile& profile) {
  AnsiStringList lines;
  profile.Describe(lines);
  return ToQString(JoinStrings(lines, "\n"));
}

// The data format is tied to the collection class, even for a single profile. Dragging and
// dropping use the same name, so profiles can go from one window of this kind to another.
QString ProfilesFormat() {
  return ObjectClipboardFormat(ClassRefOf<TtvTestProfileCollection>());
}

} // namespace

// Takes effect for every window of this kind at the next drop. Passing an empty handler brings the
// menu back.
void SetProfileDropMenuHandler(TProfileDropMenuHandler handler) {
  DropMenuHandler() = std::move(handler);
}

TtvTestProfileCollectionEditorForm::TtvTestProfileCollectionEditorForm(QWidget* parent)
    : TtvEditorForm(parent) {
  setObjectName(QStringLiteral("tvTestProfileCollectionEditorForm"));
}

TtvTestProfileCollectionEditorForm::~TtvTestProfileCollectionEditorForm() = default;

// Needs a profile collection as the edited object and asserts otherwise, so SetObject has to come
// before InitView and the other methods that read the collection.
TtvTestProfileCollection& TtvTestProfileCollectionEditorForm::Collection() const {
  auto* collection = dynamic_cast<TtvTestProfileCollection*>(EditedObject());
  TV_ASSERT(collection != nullptr);
  return *collection;
}

// testId_ may be 0 for a window not tied to a test; an id of 0 therefore matches nothing.
bool TtvTestProfileCollectionEditorForm::DependsOn(int64_t id) {
  return id != 0 && id == testId_;
}

void TtvTestProfileCollectionEditorForm::SetTestTitle(const AnsiString& title) {
  setWindowTitle(ToQString(Format(Ansi("%s - Профили"), {title})));
}

// Order matters: the widgets come first, then the list, the selection and the description that
// follows from it.
void TtvTestProfileCollectionEditorForm::InitView() {
  TtvEditorForm::InitView();
  const QPixmap icon =
      ClassInfoBitmap("tvEditTestProfilesFromEditorCommand", "catTestEditorCommand", "Icon16");
  if (!icon.isNull())
    setWindowIcon(QIcon(icon));
  BuildUi();
  FillList();
  if (lvProfiles_->count() > 0) {
    lvProfiles_->setCurrentRow(0);
    lvProfiles_->setFocus();
  }
  UpdateDescription();
  // The idle update keeps the commands in step later on. The direct call below sets them before
  // the first idle moment.
  AddIdleUpdate(this, [this] { UpdateActions(); });
  UpdateActions();
}

// The tool bar and the context menu share the same action objects, so enabling one in
// UpdateActions changes both.
void TtvTestProfileCollectionEditorForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tbrProfiles_ = new QToolBar(this);
  tbrProfiles_->setObjectName(QStringLiteral("tbrProfiles"));
  tbrProfiles_->setAccessibleName(Utf8ToQString("Команды профилей"));
  tbrProfiles_->setIconSize(QSize(16, 16));
  tbrProfiles_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  actNew_ = MakeGuardedAction(*this,
                              {"actNew",
                               Utf8ToQString("Создать..."),
                               {},
                               QKeySequence(Qt::Key_F2),
                               CommandIcon("document-new", "new")},
                              [this] { NewProfile(); });
  actDelete_ = MakeGuardedAction(
      *this, {"actDelete", Utf8ToQString("Удалить"), {}, {}, CommandIcon("edit-delete", "delete")},
      [this] { DeleteProfiles(); });
  actEdit_ = MakeGuardedAction(*this,
                               {"actEdit",
                                Utf8ToQString("Изменить..."),
                                {},
                                QKeySequence(Qt::Key_F3),
                                CommandIcon("document-properties", "properties")},
                               [this] { EditSelectedProfile(); });
  actMoveUp_ = MakeGuardedAction(*this,
                                 {"actMoveUp",
                                  Utf8ToQString("Переместить выше"),
                                  {},
                                  QKeySequence(Qt::CTRL | Qt::Key_U),
                                  CommandIcon("go-up", "move-up")},
                                 [this] { MoveProfiles(-1); });
  actMoveDown_ = MakeGuardedAction(*this,
                                   {"actMoveDown",
                                    Utf8ToQString("Переместить ниже"),
                                    {},
                                    QKeySequence(Qt::CTRL | Qt::Key_D),
                                    CommandIcon("go-down", "move-down")},
                                   [this] { MoveProfiles(1); });
  tbrProfiles_->addAction(actNew_);
  tbrProfiles_->addAction(actEdit_);
  tbrProfiles_->addAction(actDelete_);
  AddToolBarSeparator(*tbrProfiles_);
  tbrProfiles_->addAction(actMoveUp_);
  tbrProfiles_->addAction(actMoveDown_);
  layout->addWidget(tbrProfiles_);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  lvProfiles_ = new QListWidget(splitter);
  lvProfiles_->setObjectName(QStringLiteral("lvProfiles"));
  lvProfiles_->setAccessibleName(Utf8ToQString("Профили"));
  lvProfiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvProfiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvProfiles_->setContextMenuPolicy(Qt::CustomContextMenu);
  // An item view receives its mouse and drop events in the viewport, so both settings go there and
  // not to the list itself.
  lvProfiles_->viewport()->setAcceptDrops(true);
  lvProfiles_->viewport()->installEventFilter(this);
  memProfile_ = new QPlainTextEdit(splitter);
  memProfile_->setObjectName(QStringLiteral("memProfile"));
  memProfile_->setAccessibleName(Utf8ToQString("Описание профиля"));
  memProfile_->setReadOnly(true);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  pmProfiles_ = new QMenu(this);
  pmProfiles_->setObjectName(QStringLiteral("pmProfiles"));
  pmProfiles_->addAction(actNew_);
  pmProfiles_->addAction(actEdit_);
  pmProfiles_->addAction(actDelete_);
  pmProfiles_->addSeparator();
  pmProfiles_->addAction(actMoveUp_);
  pmProfiles_->addAction(actMoveDown_);

  connect(lvProfiles_, &QListWidget::itemSelectionChanged, this, [this] {
    UpdateDescription();
    RequestIdleUpdate();
  });
  // On the placeholder there is nothing to edit, so a double click starts a new profile.
  connect(lvProfiles_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    RunGuarded(this, [this] {
      if (IsPlaceholderShown())
        NewProfile();
      else
        EditSelectedProfile();
    });
  });
  // The idle update may not have run since the click that changed the selection, so the commands
  // are refreshed before the menu appears.
  connect(lvProfiles_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateActions();
    pmProfiles_->popup(lvProfiles_->viewport()->mapToGlobal(at));
  });
  // Wide enough for every command of the tool bar with its caption.
  resize(640, 440);
}

// An empty collection is shown as one line for the standard profile. That line is no profile, so
// code that turns rows into profile indexes has to ask here first.
bool TtvTestProfileCollectionEditorForm::IsPlaceholderShown() const {
  return Collection().Count() == 0;
}

// Apart from the placeholder, row i is profile i. Signals are blocked while the rows change, so
// the caller has to refresh the description afterwards, directly or through SelectProfiles.
void TtvTestProfileCollectionEditorForm::FillList() {
  const QSignalBlocker blocker(lvProfiles_);
  lvProfiles_->clear();
  const TtvTestProfileCollection& collection = Collection();
  if (collection.Count() == 0)
    lvProfiles_->addItem(Utf8ToQString("<стандартный>"));
  for (int i = 0; i < collection.Count(); ++i)
    lvProfiles_->addItem(ToQString(collection.DisplayTitles(i)));
}

// Rows in ascending order, so front() is the topmost and back() the lowest. The placeholder gives
// an empty answer even when highlighted, which keeps deleting, moving and dragging away from it.
std::vector<int> TtvTestProfileCollectionEditorForm::SelectedProfiles() const {
  std::vector<int> rows;
  if (IsPlaceholderShown())
    return rows;
  for (int i = 0; i < lvProfiles_->count(); ++i)
    if (lvProfiles_->item(i)->isSelected())
      rows.push_back(i);
  return rows;
}

// Replaces the selection and refreshes once at the end instead of after each row. Rows outside the
// list are skipped, and an empty vector clears the selection.
void TtvTestProfileCollectionEditorForm::SelectProfiles(const std::vector<int>& rows) {
  {
    const QSignalBlocker blocker(lvProfiles_);
    lvProfiles_->clearSelection();
    for (int row : rows)
      if (row >= 0 && row < lvProfiles_->count())
        lvProfiles_->item(row)->setSelected(true);
    if (!rows.empty() && rows.front() >= 0 && rows.front() < lvProfiles_->count()) {
      // NoUpdate moves the current row without touching the selection. The plain call would reduce
      // several selected rows to one.
      lvProfiles_->setCurrentRow(rows.front(), QItemSelectionModel::NoUpdate);
      lvProfiles_->scrollToItem(lvProfiles_->item(rows.front()));
    }
  }
  UpdateDescription();
  RequestIdleUpdate();
}

// Shows text for exactly one selected line. It asks the list itself, because SelectedProfiles
// leaves out the placeholder, whose standard settings are to be shown as well.
void TtvTestProfileCollectionEditorForm::UpdateDescription() {
  const QList<QListWidgetItem*> selected = lvProfiles_->selectedItems();
  if (selected.size() != 1) {
    memProfile_->clear();
    return;
  }
  if (IsPlaceholderShown()) {
    memProfile_->setPlainText(DescriptionText(*DefaultProfile()));
    return;
  }
  const int row = lvProfiles_->row(selected.front());
  memProfile_->setPlainText(DescriptionText(*Collection().Profiles(row)));
}

// Rows are sorted, so the ends decide about moving. With rows 1 and 3 of four selected, up is
// allowed (1 > 0) and down is not (3 is the last).
void TtvTestProfileCollectionEditorForm::UpdateActions() {
  const std::vector<int> rows = SelectedProfiles();
  const int count = Collection().Count();
  actEdit_->setEnabled(rows.size() == 1);
  actDelete_->setEnabled(!rows.empty());
  actMoveUp_->setEnabled(!rows.empty() && rows.front() > 0);
  actMoveDown_->setEnabled(!rows.empty() && rows.back() < count - 1);
}

// The editing methods call this last, when list and selection already match the collection. A
// negative object id means saving at once; with other ids nothing is saved here.
void TtvTestProfileCollectionEditorForm::CollectionChanged() {
  if (Collection().ObjectId() < 0)
    Save();
}

AnsiString
TtvTestProfileCollectionEditorForm::NewProfileName(const TtvTestProfileCollection& collection) {
  // Tries 1, 2, 3 and so on until no stored title matches. With "Профиль 1" and "Профиль 3"
  // present, the result is "Профиль 2". The loop ends because the collection is finite.
  for (int n = 1;; ++n) {
    const AnsiString name = Format(Ansi("Профиль %d"), {n});
    bool used = false;
    for (int i = 0; i < collection.Count() && !used; ++i)
      used = SameTextAnsi(collection.Titles(i), name);
    if (!used)
      return name;
  }
}

// The dialog works on a profile outside the collection, so cancelling leaves nothing to undo. The
// new profile is selected as the last row, which means Add has to append.
void TtvTestProfileCollectionEditorForm::NewProfile() {
  std::unique_ptr<TtvTestProfile> profile = DefaultProfile();
  profile->SetTitle(NewProfileName(Collection()));
  if (!EditProfile(*profile, true, Utf8ToQString("Создать"),
                   Utf8ToQString("Создать профиль тестирования")))
    return;
  Collection().Add(*profile);
  FillList();
  SelectProfiles({Collection().Count() - 1});
  lvProfiles_->setFocus();
  CollectionChanged();
}

void TtvTestProfileCollectionEditorForm::EditSelectedProfile() {
  const std::vector<int> rows = SelectedProfiles();
  if (rows.size() != 1)
    return;
  const int row = rows.front();
  // The dialog edits a profile held here, and the result enters the collection through Replace
  // alone. Cancelling drops it.
  std::unique_ptr<TtvTestProfile> copy = Collection().Profiles(row);
  if (!EditProfile(*copy, true))
    return;
  Collection().Replace(row, *copy);
  // One row's text changes and the list is not refilled, so the selection stays and only the
  // description needs a refresh.
  lvProfiles_->item(row)->setText(ToQString(Collection().DisplayTitles(row)));
  UpdateDescription();
  CollectionChanged();
}

void TtvTestProfileCollectionEditorForm::DeleteProfiles() {
  const std::vector<int> rows = SelectedProfiles();
  if (rows.empty())
    return;
  // Remembered before deletion, as the rows are meaningless afterwards. -1 stands for several
  // rows.
  const int single = rows.size() == 1 ? rows.front() : -1;
  // From the highest row down, since each deletion shifts the rows after it. For rows 1 and 3,
  // deleting 1 first would turn 3 into 2.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    Collection().Delete(*it);
  FillList();
  // After deleting one row, the row that took its place is selected, or the new last one: removing
  // row 4 of five leaves a count of 4 and selects row 3. After several rows nothing is selected,
  // unless the placeholder appeared.
  const int count = lvProfiles_->count();
  if (IsPlaceholderShown())
    SelectProfiles({0});
  else if (single >= 0)
    SelectProfiles({std::min(single, count - 1)});
  else
    SelectProfiles({});
  CollectionChanged();
}

// Shifts the selected profiles by one place and keeps their spacing. If the outermost one is
// already at the edge, none of them moves.
void TtvTestProfileCollectionEditorForm::MoveProfiles(int delta) {
  std::vector<int> rows = SelectedProfiles();
  const int count = Collection().Count();
  if (rows.empty() || (delta < 0 && rows.front() == 0) || (delta > 0 && rows.back() == count - 1))
    return;
  // Moving down starts with the lowest row. For rows 1 and 2, moving 1 first would swap the two,
  // and the next step would then push the same profile on to row 3.
  if (delta > 0)
    std::reverse(rows.begin(), rows.end());
  for (int& row : rows) {
    Collection().Move(row, row + delta);
    row += delta;
  }
  // Back to ascending order, so that SelectProfiles makes the topmost row the current one.
  std::sort(rows.begin(), rows.end());
  FillList();
  SelectProfiles(rows);
  CollectionChanged();
}

// Appends the profiles and selects the newcomers: three existing and two added give rows 3 and 4.
// The argument must not be the edited collection itself, as its count would grow with each Add and
// the loop would not end.
void TtvTestProfileCollectionEditorForm::CopyProfilesIn(const TtvTestProfileCollection& profiles) {
  if (profiles.Count() == 0)
    return;
  const int first = Collection().Count();
  for (int i = 0; i < profiles.Count(); ++i)
    Collection().Add(*profiles.Profiles(i));
  FillList();
  std::vector<int> rows;
  for (int i = first; i < Collection().Count(); ++i)
    rows.push_back(i);
  SelectProfiles(rows);
  lvProfiles_->setFocus();
  CollectionChanged();
}

bool TtvTestProfileCollectionEditorForm::HasSelection() {
  return !SelectedProfiles().empty();
}

bool TtvTestProfileCollectionEditorForm::CanDelete() {
  return HasSelection();
}

void TtvTestProfileCollectionEditorForm::DeleteSelection() {
  DeleteProfiles();
}

// The placeholder cannot be selected as a profile, so an empty collection offers nothing here.
bool TtvTestProfileCollectionEditorForm::CanSelectAll() {
  return Collection().Count() > 0;
}

void TtvTestProfileCollectionEditorForm::SelectAll() {
  std::vector<int> rows(static_cast<size_t>(Collection().Count()));
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<int>(i);
  SelectProfiles(rows);
}

// Hears of saves in other editor windows and reacts to the one holding this window's test. The
// test for 0 keeps an untied window from matching an object whose id is also 0.
void TtvTestProfileCollectionEditorForm::ObjectSaved(TtvEditorForm* editorWindow) {
  // The test may have been saved under another name: the caption follows.
  if (editorWindow == this || editorWindow->EditedObject() == nullptr ||
      editorWindow->EditedObject()->ObjectId() != testId_ || testId_ == 0)
    return;
  // If no header is found, the old caption stays.
  if (std::unique_ptr<TtvHeader> header = StorageFacility().GetHeader(testId_))
    SetTestTitle(header->Name());
}

void TtvTestProfileCollectionEditorForm::StartDrag() {
  const std::vector<int> rows = SelectedProfiles();
  if (rows.empty())
    return;
  // The drag carries copies of the profiles in a collection of its own.
  TtvTestProfileCollection dragged;
  for (int row : rows)
    dragged.Add(*Collection().Profiles(row));
  auto* drag = new QDrag(lvProfiles_);
  drag->setMimeData(MakeObjectMimeData(dragged));
  // Runs until the drop or its cancellation. Only copying is offered, so nothing has to be removed
  // from this list afterwards.
  drag->exec(Qt::CopyAction);
}

// Handles the viewport's dragging and dropping. Events of other objects go straight to the base
// class.
bool TtvTestProfileCollectionEditorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lvProfiles_->viewport())
    return TtvEditorForm::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only the position is noted. The press goes on to the list, which needs it to select the row.
    if (mouse->button() == Qt::LeftButton)
      dragStart_ = mouse->position().toPoint();
    break;
  }
  case QEvent::MouseMove: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Horizontal and vertical distance are added: a move by 6 and 4 pixels counts as 10. Below the
    // platform's threshold the event stays an ordinary mouse move for the list.
    if ((mouse->buttons() & Qt::LeftButton) &&
        (mouse->position().toPoint() - dragStart_).manhattanLength() >=
            QApplication::startDragDistance()) {
      RunGuarded(this, [this] { StartDrag(); });
      return true;
    }
    break;
  }
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast covers both. Both are answered
    // here, since the list's own handling would decide about the drop by its own rules.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->mimeData()->hasFormat(ProfilesFormat())) {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    } else {
      drag->ignore();
    }
    return true;
  }
  case QEvent::Drop: {
    auto* drop = static_cast<QDropEvent*>(event);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // The drop has been accepted by now. The position is turned into screen coordinates because
    // the menu opens there.
    DropProfiles(drop->mimeData(),
                 lvProfiles_->viewport()->mapToGlobal(drop->position().toPoint()));
    return true;
  }
  default:
    break;
  }
  return TtvEditorForm::eventFilter(watched, event);
}

void TtvTestProfileCollectionEditorForm::DropProfiles(const QMimeData* data, QPoint global) {
  if (data == nullptr || !data->hasFormat(ProfilesFormat()))
    return;
  TtvTestProfileCollection dropped;
  // The data is read before the user is asked. If reading fails, RunGuarded returns false and
  // neither the menu nor the collection is touched.
  if (!RunGuarded(this, [&] { ReadObjectFromMimeData(data, dropped); }))
    return;
  const TProfileDropMenuHandler& handler = DropMenuHandler();
  const TProfileDropChoice choice = handler ? handler(this, global) : RunDropMenu(this, global);
  if (choice == TProfileDropChoice::Copy)
    RunGuarded(this, [&] { CopyProfilesIn(dropped); });
}

// The window stays in a unique_ptr until InitView has succeeded, so an exception while loading or
// building frees it. After release() the window lives on its own.
TtvTestProfileCollectionEditorForm* OpenProfileCollectionEditor(int64_t collectionId) {
  auto window = std::make_unique<TtvTestProfileCollectionEditorForm>();
  std::unique_ptr<TStoredObject> collection;
  {
    // The scope ends the hourglass after loading, before the window is built.
    THourglassCursor wait;
    collection = StorageFacility().LoadObject(ClassRefOf<TtvTestProfileCollection>(), collectionId);
  }
  TV_ASSERT(dynamic_cast<TtvTestProfileCollection*>(collection.get()) != nullptr);
  window->SetObject(std::move(collection));
  window->InitView();
  TtvTestProfileCollectionEditorForm* shown = window.release();
  shown->show();
  return shown;
}

// Brings forward a window already open for this test, so its collection is not loaded into a
// second editor.
TtvTestProfileCollectionEditorForm* EditTestProfiles(int64_t testId) {
  if (TMainForm* main = MainForm())
    for (TBasicForm* window : main->WindowList())
      if (auto* editor = dynamic_cast<TtvTestProfileCollectionEditorForm*>(window);
          editor != nullptr && editor->TestId() == testId) {
        editor->ActivateWindow();
        return editor;
      }
  const std::unique_ptr<TtvHeader> header = StorageFacility().GetHeader(testId);
  if (header == nullptr)
    throw EObjectNotFound();
  std::unique_ptr<TtvHeader> related;
  {
    // The probe supplies the class and the standard name, by which the storage finds the
    // collection belonging to the test.
    TtvTestProfileCollection probe;
    probe.SetName(TtvTestProfileCollection::StandardName());
    related = StorageFacility().GetRelatedHeader(probe, testId);
  }
  TV_ASSERT(related != nullptr);
  TtvTestProfileCollectionEditorForm* window = OpenProfileCollectionEditor(related->Id());
  // Set once the window is open. From here on the search above, DependsOn and ObjectSaved can
  // recognise it by the test.
  window->SetTestId(testId);
  window->SetTestTitle(header->Name());
  return window;
}
