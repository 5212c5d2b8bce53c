#pragma once
// Declared in the lowest layer, defined in ui/uHigh.cpp: the includes all run downwards,
// the link does not.
int HighAnswer();
int LowAnswer();
