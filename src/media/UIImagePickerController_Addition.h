#pragma once
// Every system image picker of the application: while the camera is the
// source the status bar is hidden, and the bar keeps the light style.
// Installed once at start-up; installing again changes nothing.
void installImagePickerStatusBarBehaviour();
