// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the profile tests: stored data written field by field, as an older
// or a broken program would have written it.
#include <functional>
#include <string_view>

#include "StorageTestSupport.h"

// Loads `object` from one block of the class whose fields `write` writes.
inline void LoadFromFields(std::string_view className,
                           const std::function<void(TBagWriter&)>& write,
                           TSolidInterfacedObject& object) {
  LoadBytes(Block(className, write), object);
}
