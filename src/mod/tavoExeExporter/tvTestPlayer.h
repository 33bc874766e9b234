// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The players: programs that run an exported test for a student. This program
// never runs them; it only knows from each player's class-info (category
// catTestPlayer) which question kinds and modifiers it supports and with what
// priority it is chosen, and copies its program bytes into the exported file.
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvTestPlayer : public TSolidInterfacedObject {};
class TtvTestPlayerBasic : public TtvTestPlayer {};
// Also runs script modifiers.
class TtvTestPlayerFull : public TtvTestPlayer {};

TV_CLASS_REF(TtvTestPlayer, TSolidInterfacedObject);
TV_CLASS_REF(TtvTestPlayerBasic, TtvTestPlayer);
TV_CLASS_REF(TtvTestPlayerFull, TtvTestPlayer);

// Start-up of the EXE export: registers the two players. Calling it again does
// nothing.
void tavoExeExporter_Register();
