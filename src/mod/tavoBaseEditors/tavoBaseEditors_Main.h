#pragma once
// Start-up of the test editor module: registers its classes with the class
// registry (the editors of the question kinds, ...). Programs and test
// programs with windows call it after the model's registrations; calling it
// again does nothing.
void tavoBaseEditors_Register();
