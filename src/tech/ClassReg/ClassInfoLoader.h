// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a class-info: INI text in code page 1251 whose sections are the
// categories of the class and whose lines are their properties. A value of
// exactly "$BINARY$" stands for the whole "binaryprop" resource named
// "<RegistryName>_<category>_<property>".
#include <memory>
#include <string_view>

#include "tech/ClassReg/ClassDescriptor.h"
#include "tech/ClassReg/ResourceModule.h"

// The descriptor of the class-info resource named by the registry name.
// A missing resource fails with EResNotFound; a repeated section or key fails
// with the descriptor's message. Nothing is kept on failure.
std::unique_ptr<TClassDescriptor> LoadClassDescriptor(std::string_view registryName,
                                                      const TResourceModule& module);

// The same from a class-info text at hand; binary values come from `module`.
std::unique_ptr<TClassDescriptor>
ParseClassInfo(std::string_view registryName, std::string_view text, const TResourceModule& module);
