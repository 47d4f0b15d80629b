#pragma once
// The script-side GUI's classes in the engine's script module "ZorvaEngine.dll": the shell and the content
// builder call this before they register the module (so the module's class list, and the hash its manifest
// carries, include them); the native GUI and script code then find Event, GUIClip, GUIContent and TextEditor
// by name.
// Calling it again does nothing.

void RegisterIMGUIScriptClasses();
