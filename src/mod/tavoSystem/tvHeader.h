// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Headers name stored objects for commands and for the storage facility.
#include <cstdint>
#include <memory>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TtvHeader {
public:
  TtvHeader() = default;
  TtvHeader(int64_t id, std::string_view name) : id_(id), name_(name) {}

  int64_t Id() const { return id_; }
  void SetId(int64_t id) { id_ = id; }
  const AnsiString& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = AnsiString(name); }

private:
  int64_t id_ = 0;
  AnsiString name_;
};

// The headers of the objects a command works on, in selection order.
class TtvHeaderList {
public:
  int Count() const { return static_cast<int>(headers_.size()); }
  // Fails with "Bad header index %d (max %d)." (the index and the count).
  const TtvHeader& Items(int index) const;
  void Add(std::unique_ptr<TtvHeader> header) { headers_.push_back(std::move(header)); }
  void Clear() { headers_.clear(); }

private:
  std::vector<std::unique_ptr<TtvHeader>> headers_;
};
