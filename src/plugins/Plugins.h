#pragma once
// Makes the shell's bridge plugin classes known by name, for the runtime's
// plugin map. Called once at launch (again is harmless).
void registerPlugins();
