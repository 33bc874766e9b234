// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SectionTreeModel.h"

#include <QFont>

#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Guards.h"

// One mirrored section. `section` is compared by identity only until the live
// tree confirms that it still holds it.
struct TSectionTreeModel::TNode {
  TtvSection* section = nullptr;
  // Null only for the top node. The owner is the parent's children vector; reordering that vector
  // moves only the unique_ptrs, so node addresses, and with them this pointer and the indexes'
  // internal pointers, stay valid.
  TNode* parent = nullptr;
  std::vector<std::unique_ptr<TNode>> children;
  QString name;      // as shown
  bool bold = false; // the section holds questions itself
  bool hasModifiers = false;

  // Finds the row by searching the siblings, so no node stores a position and insertions, removals
  // and moves need no renumbering.
  int Row() const {
    if (parent == nullptr)
      return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
      if (parent->children[i].get() == this)
        return static_cast<int>(i);
    TV_PROGRAMMING_ERROR("SectionTreeModel: a node is missing from its parent.");
  }
};

// Both links share this one listener, so a structure change and a content change alike run the
// whole Synchronize.
class TSectionTreeModel::TListener final : public IChangeListener {
public:
  explicit TListener(TSectionTreeModel& model) : model_(model) {}
  void ObjectChanged(TSolidInterfacedObject*) override { model_.Synchronize(); }

private:
  TSectionTreeModel& model_;
};

namespace {

std::vector<TtvSection*> LiveChildren(const TtvSection& section) {
  std::vector<TtvSection*> children;
  children.reserve(static_cast<size_t>(section.SectionCount()));
  for (int i = 0; i < section.SectionCount(); ++i)
    children.push_back(section.Sections(i));
  return children;
}

} // namespace

// Members are initialized in the order of the class declaration: the mirror exists before the
// links can report a change. Destruction runs the other way, so the links go before the listener
// they were given, and the listener before the mirror.
TSectionTreeModel::TSectionTreeModel(TtvSection& root, QObject* parent)
    : TShadowRowModel(parent), root_(root), top_(BuildNode(root, nullptr)),
      listener_(std::make_unique<TListener>(*this)),
      structureLink_(root.StructureAspect(), listener_.get()),
      contentLink_(root.MainAspect(), listener_.get()) {}

TSectionTreeModel::~TSectionTreeModel() = default;

// Copies a live section and its whole subtree into new nodes. It emits nothing, so the caller must
// announce the rows, as Reset does with its begin and end calls.
std::unique_ptr<TSectionTreeModel::TNode> TSectionTreeModel::BuildNode(TtvSection& section,
                                                                       TNode* parent) {
  CheckNestingDepth();
  auto node = std::make_unique<TNode>();
  node->section = &section;
  node->parent = parent;
  node->name = ToQString(section.DisplayName());
  node->bold = section.QuestionCount() > 0;
  node->hasModifiers = section.Modifiers().Count() > 0;
  for (TtvSection* child : LiveChildren(section))
    node->children.push_back(BuildNode(*child, node.get()));
  return node;
}

void TSectionTreeModel::SetSectionIcon(const QIcon& icon) {
  icon_ = icon;
  if (top_)
    emit dataChanged(IndexOfNode(top_.get()), IndexOfNode(top_.get()), {Qt::DecorationRole});
}

// Indexes carry their node in the internal pointer, so only indexes made by this model may be
// passed; an invalid one gives null.
TSectionTreeModel::TNode* TSectionTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

// A null node gives the invalid index, which is what parent() must answer for the top row. The
// const_cast is there because the index holds a non-const pointer.
QModelIndex TSectionTreeModel::IndexOfNode(const TNode* node) const {
  return node == nullptr ? QModelIndex() : createIndex(node->Row(), 0, const_cast<TNode*>(node));
}

QModelIndex TSectionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0)
    return {};
  // The invisible Qt root has exactly one child, the mirror of the root section.
  if (!parent.isValid())
    return row == 0 ? createIndex(0, 0, top_.get()) : QModelIndex();
  const TNode* node = NodeOf(parent);
  if (row >= static_cast<int>(node->children.size()))
    return {};
  return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex TSectionTreeModel::parent(const QModelIndex& child) const {
  const TNode* node = NodeOf(child);
  return node == nullptr ? QModelIndex() : IndexOfNode(node->parent);
}

int TSectionTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid())
    return 1;
  // By Qt convention only column 0 has children.
  if (parent.column() != 0)
    return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int TSectionTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

QVariant TSectionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section == 0 &&
      (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
    return Utf8ToQString("Разделы");
  return QAbstractItemModel::headerData(section, orientation, role);
}

// Answers from the values copied into the mirror, so a repaint before the next synchronization
// does not read the live section.
QVariant TSectionTreeModel::data(const QModelIndex& index, int role) const {
  const TNode* node = NodeOf(index);
  if (node == nullptr)
    return {};
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
  case Qt::AccessibleTextRole:
    return node->name;
  case Qt::FontRole: {
    if (!node->bold)
      return {};
    QFont font;
    font.setBold(true);
    return font;
  }
  case Qt::DecorationRole:
    return icon_.isNull() ? QVariant() : QVariant(icon_);
  case SectionRole:
    // Stored as void*, so a reader must take out a void* and cast it back to TtvSection*.
    return QVariant::fromValue(static_cast<void*>(node->section));
  case HasModifiersRole:
    return node->hasModifiers;
  default:
    return {};
  }
}

// The invalid index stands for the area outside the rows; it accepts drops too.
Qt::ItemFlags TSectionTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

TtvSection* TSectionTreeModel::SectionAt(const QModelIndex& index) const {
  const TNode* node = NodeOf(index);
  return node == nullptr ? nullptr : node->section;
}

// Compares addresses only and never reads through the argument. The order of the walk does not
// matter, as the first match ends it.
QModelIndex TSectionTreeModel::IndexOf(const TtvSection* section) const {
  if (section == nullptr)
    return {};
  // Sections are few; a walk of the mirror is cheaper than keeping a map right.
  std::vector<const TNode*> pending{top_.get()};
  while (!pending.empty()) {
    const TNode* node = pending.back();
    pending.pop_back();
    if (node->section == section)
      return IndexOfNode(node);
    for (const auto& child : node->children)
      pending.push_back(child.get());
  }
  return {};
}

// Structure comes first: SynchronizeData reads every mirrored section, which is allowed only after
// the live tree has confirmed each of them. A reset rebuilds names and marks as well, so nothing
// is left to do after it.
void TSectionTreeModel::Synchronize() {
  if (!SynchronizeChildren(*top_)) {
    Reset();
    return;
  }
  SynchronizeData(*top_);
}

void TSectionTreeModel::Reset() {
  beginResetModel();
  top_ = BuildNode(root_, nullptr);
  endResetModel();
}

// Works from the top down. The node's own section must be alive on entry: the top node has root_,
// and a child is entered only after its row was matched with the live list of its parent.
bool TSectionTreeModel::SynchronizeChildren(TNode& node) {
  CheckNestingDepth();
  const std::vector<TtvSection*> live = LiveChildren(*node.section);
  auto& shadow = node.children;
  const QModelIndex parentIndex = IndexOfNode(&node);

  struct TPolicy {
    TSectionTreeModel& model;
    TNode& node;
    // The key is the bare pointer, so matching rows does not touch a section that may be gone.
    TtvSection* KeyOf(const std::unique_ptr<TNode>& row) const { return row->section; }
    std::unique_ptr<TNode> MakeRow(TtvSection* section) const {
      return model.BuildNode(*section, &node);
    }
  } policy{*this, node};
  if (!SynchronizeShadowRows(parentIndex, shadow, live, policy))
    return false;
  TV_ASSERT(shadow.size() == live.size());

  // Rows just made are walked again and already match. Leaving early with false may leave the
  // mirror partly updated; Synchronize then replaces it by a reset.
  for (auto& child : shadow)
    if (!SynchronizeChildren(*child))
      return false;
  return true;
}

void TSectionTreeModel::SynchronizeData(TNode& node) {
  CheckNestingDepth();
  const QString name = ToQString(node.section->DisplayName());
  const bool bold = node.section->QuestionCount() > 0;
  const bool hasModifiers = node.section->Modifiers().Count() > 0;
  // Signals only real differences, so a change in one section does not repaint the others. No
  // roles are named, which tells views that any of them may have changed.
  if (name != node.name || bold != node.bold || hasModifiers != node.hasModifiers) {
    node.name = name;
    node.bold = bold;
    node.hasModifiers = hasModifiers;
    const QModelIndex index = IndexOfNode(&node);
    emit dataChanged(index, index);
  }
  for (auto& child : node.children)
    SynchronizeData(*child);
}
