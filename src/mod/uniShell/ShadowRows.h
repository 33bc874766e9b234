// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shadow rows: an item model that shows a list of model objects keeps its own
// list of rows, each naming its object by pointer (its key), and brings that
// list up to date when the model tells of a change. The model tells after the
// change and names no removed object, so the rows are compared with the live
// list by pointer identity only, never by reading an object that may be gone.
//
// TShadowRowModel<Base> is the base of such a model (Base: QAbstractItemModel,
// QAbstractTableModel or QAbstractListModel). Its SynchronizeShadowRows turns
// the difference into the removals, moves and insertions that the views are
// told of through the begin/end hooks of QAbstractItemModel:
//  1. rows whose key is gone, in runs from the end;
//  2. then position by position: a row further down moves up, a run of new
//     keys is inserted at once (appending many is one insertion).
// Keys must be distinct within the live list.
//
// The rows are any type; the caller says how to read a row's key and how to
// make a row of a new key through a policy object:
//   Key* KeyOf(const Row&) const;            (required)
//   Row MakeRow(Key*);                       (required)
//   void MarkGone(Row&);                     (optional) called on every row
//       going before the first removal, since views read rows while they are
//       told of one: such a row must answer nothing of its destroyed object.
#include <QAbstractItemModel>

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Where each key stands among the rows; kept up to date by every step.
template <class Key> using TShadowRowIndex = std::unordered_map<const Key*, int>;

template <class Base> class TShadowRowModel : public Base {
public:
  using Base::Base;

protected:
  // Makes `rows`, the rows under `parent`, follow `live`. `index` must hold
  // every row's position on entry and holds them again on return (a model
  // that answers "which row shows this object" keeps it). False when a view
  // refused a move; the rows are then not fully synchronised and the caller
  // resets the model.
  template <class Key, class Row, class Policy>
  bool SynchronizeShadowRows(const QModelIndex& parent, std::vector<Row>& rows,
                             const std::vector<Key*>& live,
                             TShadowRowIndex<std::type_identity_t<Key>>& index, Policy& policy);

  // The same without an index kept by the caller.
  template <class Key, class Row, class Policy>
  bool SynchronizeShadowRows(const QModelIndex& parent, std::vector<Row>& rows,
                             const std::vector<Key*>& live, Policy& policy) {
    TShadowRowIndex<Key> index;
    index.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      index[policy.KeyOf(rows[i])] = static_cast<int>(i);
    return SynchronizeShadowRows(parent, rows, live, index, policy);
  }
};

template <class Base>
template <class Key, class Row, class Policy>
bool TShadowRowModel<Base>::SynchronizeShadowRows(const QModelIndex& parent, std::vector<Row>& rows,
                                                  const std::vector<Key*>& live,
                                                  TShadowRowIndex<std::type_identity_t<Key>>& index,
                                                  Policy& policy) {
  // The usual case, nothing added, removed or moved, costs one pass.
  bool same = live.size() == rows.size();
  for (size_t i = 0; same && i < live.size(); ++i)
    same = policy.KeyOf(rows[i]) == live[i];
  if (same)
    return true;

  const auto reindexFrom = [&](size_t first) {
    for (size_t i = first; i < rows.size(); ++i)
      index[policy.KeyOf(rows[i])] = static_cast<int>(i);
  };

  // Rows whose key is gone, in runs from the end.
  const std::unordered_set<const Key*> liveSet(live.begin(), live.end());
  std::vector<bool> gone(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    gone[i] = liveSet.count(policy.KeyOf(rows[i])) == 0;
    if constexpr (requires { policy.MarkGone(rows[i]); })
      if (gone[i])
        policy.MarkGone(rows[i]);
  }
  size_t firstChanged = rows.size();
  for (size_t end = rows.size(); end > 0;) {
    if (!gone[end - 1]) {
      --end;
      continue;
    }
    size_t first = end - 1;
    while (first > 0 && gone[first - 1])
      --first;
    this->beginRemoveRows(parent, static_cast<int>(first), static_cast<int>(end) - 1);
    for (size_t k = first; k < end; ++k)
      index.erase(policy.KeyOf(rows[k]));
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first),
               rows.begin() + static_cast<std::ptrdiff_t>(end));
    this->endRemoveRows();
    firstChanged = first;
    end = first;
  }
  reindexFrom(firstChanged);

  // Then position by position.
  for (size_t i = 0; i < live.size();) {
    if (i < rows.size() && policy.KeyOf(rows[i]) == live[i]) {
      ++i;
      continue;
    }
    const auto found = index.find(live[i]);
    if (found != index.end()) {
      // Every row above i is already in place, so the row is further down.
      const int from = found->second;
      const int to = static_cast<int>(i);
      if (!this->beginMoveRows(parent, from, from, parent, to))
        return false;
      Row moved = std::move(rows[static_cast<size_t>(from)]);
      rows.erase(rows.begin() + from);
      rows.insert(rows.begin() + to, std::move(moved));
      reindexFrom(i);
      this->endMoveRows();
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < live.size() && index.count(live[end]) == 0)
      ++end;
    this->beginInsertRows(parent, static_cast<int>(i), static_cast<int>(end) - 1);
    std::vector<Row> added;
    added.reserve(end - i);
    for (size_t k = i; k < end; ++k)
      added.push_back(policy.MakeRow(live[k]));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i),
                std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    reindexFrom(i);
    this->endInsertRows();
    i = end;
  }
  return true;
}
