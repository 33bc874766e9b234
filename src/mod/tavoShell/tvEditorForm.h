// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the windows that edit one stored object (the test editor, the
// profile-collection editor). The window owns the object, knows whether it
// changed since it was given or saved (by its version: there is no dirty flag),
// asks to save when it closes, saves through the storage facility with a
// check for concurrent changes, and tells the other windows after a save.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/uniShell/BasicForm.h"

class TStoredObject;
class TtvEditorForm;

// Windows that react to a save by another window (the test editor refreshes
// its profiles when their editor saves) implement this.
class IObjectSavedNotification {
public:
  virtual ~IObjectSavedNotification() = default;
  virtual void ObjectSaved(TtvEditorForm* editorWindow) = 0;
};

class TtvEditorForm : public TBasicForm {
  Q_OBJECT
public:
  // An empty window; it frees itself when it closes.
  explicit TtvEditorForm(QWidget* parent = nullptr);
  ~TtvEditorForm() override;

  TStoredObject* EditedObject() const { return editedObject_.get(); }
  // The object's version when it was given to the window or last saved.
  uint64_t SavedVersion() const { return savedVersion_; }

  // Gives the window its object, once (a second call is a programming error).
  virtual void SetObject(std::unique_ptr<TStoredObject> object);
  // The caption (the object's name) and, when UsesStoredObjectIcon, the icon
  // of the object's kind. Descendants build their contents after calling it.
  virtual void InitView();
  virtual bool UsesStoredObjectIcon() { return true; }
  // Whether the window's object depends on the stored object `id` (the
  // profile-collection editor on its test).
  virtual bool DependsOn(int64_t id);

  bool IsModified() override;
  // Saves through the storage facility; when someone else changed the stored
  // copy meanwhile, asks whether to overwrite it. True when saved.
  bool Save() override;
  // ConfirmSave; a save that fails shows its error and keeps the window open.
  bool CloseQuery() override;

private:
  std::unique_ptr<TStoredObject> editedObject_;
  uint64_t savedVersion_ = 0;
};

// The close query of every editor window: nothing to ask when unmodified;
// otherwise the window comes forward and asks "Сохранить изменения в ...?":
// Yes saves (the result of Save), No drops the changes (true), Cancel keeps
// the window (false).
bool ConfirmSave(TtvEditorForm* window);

// The registered editor window whose object has the identifier, or nullptr.
TtvEditorForm* FindEditorWindow(int64_t id);

// Before an operation reads a stored object through the facility (running,
// exporting): every editor window of that object, and with
// `includeDependents` every window depending on it, runs ConfirmSave. The
// first refusal gives false and the operation is abandoned; the windows stay
// open either way.
bool ConfirmSaveFor(int64_t id, bool includeDependents);
bool ConfirmSaveForAll(const std::vector<int64_t>& ids, bool includeDependents);
