// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/tvEditorForm.h"

#include <QMessageBox>

#include <algorithm>

#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoSystem/StoredObject.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"

// Keeps one stored object in an editor window and tells by comparing versions whether it needs
// saving. SetObject has to come before InitView and Save, which assert that an object is present.
// Closing runs through CloseQuery to ConfirmSave, which may call Save; a completed save moves the
// saved version forward and then notifies the main form's windows. The free functions at the end
// look through the main form's window list, so that other operations can have pending edits
// settled by object id.
TtvEditorForm::TtvEditorForm(QWidget* parent) : TBasicForm(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
}

TtvEditorForm::~TtvEditorForm() = default;

// The version is noted together with the object, so the window starts unmodified whatever version
// arrives: given an object at version 7, it counts as modified once Version() is no longer 7.
void TtvEditorForm::SetObject(std::unique_ptr<TStoredObject> object) {
  TV_ASSERT(editedObject_ == nullptr);
  TV_ASSERT(object != nullptr);
  editedObject_ = std::move(object);
  savedVersion_ = editedObject_->Version();
}

void TtvEditorForm::InitView() {
  TV_ASSERT(editedObject_ != nullptr);
  setWindowTitle(ToQString(editedObject_->Name()));
  if (!UsesStoredObjectIcon())
    return;
  const QPixmap icon =
      ClassInfoBitmap(ObjectRegistryName(*editedObject_), "catStoredObject", "Icon16");
  if (!icon.isNull())
    setWindowIcon(QIcon(icon));
}

// The base reports no dependencies; an editor whose object relies on another overrides this so
// that ConfirmSaveFor can reach it.
bool TtvEditorForm::DependsOn(int64_t) {
  return false;
}

// A window without an object counts as unmodified, so it closes without a question.
bool TtvEditorForm::IsModified() {
  return editedObject_ != nullptr && editedObject_->Version() != savedVersion_;
}

bool TtvEditorForm::Save() {
  TV_ASSERT(editedObject_ != nullptr);
  bool saved = false;
  {
    // The inner block ends the wait cursor before the conflict question can appear.
    THourglassCursor wait;
    saved = StorageFacility().SaveObject(*editedObject_, false);
  }
  if (!saved) {
    const QString text =
        Utf8ToQString("Другой пользователь редактировал \"%1\" одновременно с вами. Внесенные "
                      "этим пользователем изменения будут потеряны при сохранении вашей "
                      "версии. Продолжить?")
            .arg(windowTitle());
    // No is the default: Enter alone never throws away someone else's work.
    const auto answer = AskQuestion({this, QMessageBox::Warning, Utf8ToQString("Конфликт версий"),
                                     text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    // Refusing leaves savedVersion_ alone, so the window stays modified and a close in progress is
    // cancelled.
    if (answer != QMessageBox::Yes)
      return false;
    THourglassCursor wait;
    StorageFacility().SaveObject(*editedObject_, true);
  }
  // Set before the notification, so that a window reacting to it already sees this one as
  // unmodified.
  savedVersion_ = editedObject_->Version();
  if (TMainForm* main = MainForm())
    main->NotifyWindows([this](TBasicForm* window) {
      if (auto* notified = dynamic_cast<IObjectSavedNotification*>(window))
        notified->ObjectSaved(this);
    });
  return true;
}

bool TtvEditorForm::CloseQuery() {
  bool mayClose = false;
  // If ConfirmSave throws, mayClose keeps its initial false and the window stays open.
  RunGuarded(this, [&] { mayClose = ConfirmSave(this); });
  return mayClose;
}

bool ConfirmSave(TtvEditorForm* window) {
  if (!window->IsModified())
    return true;
  window->ActivateWindow();
  const QString text = Utf8ToQString("Сохранить изменения в \"%1\"?").arg(window->windowTitle());
  switch (
      AskQuestion({window, QMessageBox::Question, Utf8ToQString("Подтверждение"), text,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes})) {
  case QMessageBox::Yes:
    return window->Save();
  case QMessageBox::No:
    return true;
  default:
    return false;
  }
}

namespace {

bool EditsObject(TtvEditorForm& window, int64_t id) {
  return window.EditedObject() != nullptr && window.EditedObject()->ObjectId() == id;
}

} // namespace

TtvEditorForm* FindEditorWindow(int64_t id) {
  TMainForm* main = MainForm();
  if (main == nullptr)
    return nullptr;
  for (TBasicForm* window : main->WindowList())
    if (auto* editor = dynamic_cast<TtvEditorForm*>(window); editor && EditsObject(*editor, id))
      return editor;
  return nullptr;
}

bool ConfirmSaveFor(int64_t id, bool includeDependents) {
  TMainForm* main = MainForm();
  if (main == nullptr)
    return true;
  // A save may make or close windows (a notified window reacting): walk a copy.
  const std::vector<TBasicForm*> windows = main->WindowList();
  for (TBasicForm* window : windows) {
    const auto& current = main->WindowList();
    // An earlier save may have closed this window, leaving a dangling pointer in the copy. Only
    // the pointer value is compared here, before the cast below reads the object.
    if (std::find(current.begin(), current.end(), window) == current.end())
      continue;
    auto* editor = dynamic_cast<TtvEditorForm*>(window);
    if (editor == nullptr)
      continue;
    if ((EditsObject(*editor, id) || (includeDependents && editor->DependsOn(id))) &&
        !ConfirmSave(editor))
      return false;
  }
  return true;
}

// Stops at the first refusal; saves already made for earlier ids are not undone. An empty list
// gives true.
bool ConfirmSaveForAll(const std::vector<int64_t>& ids, bool includeDependents) {
  for (int64_t id : ids)
    if (!ConfirmSaveFor(id, includeDependents))
      return false;
  return true;
}
