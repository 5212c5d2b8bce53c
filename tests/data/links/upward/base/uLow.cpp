#include "base/uLow.h"

int LowAnswer() { return HighAnswer() + 1; }
