// Scenes of the shell: the main window strip.
#include "Shots.h"
#include "mod/uniShell/MainForm.h"

TAVO_SHOT("main-window") {
  auto* main = new TMainForm;
  main->resize(1024, 80);
  return main;
}
